#include "store/housekeeping.hpp"

#include <spdlog/spdlog.h>

namespace service {

Housekeeping::Housekeeping(Store& store, Clock clock, std::int64_t attempt_window_seconds,
                           std::chrono::milliseconds every)
    : m_store(store),
      m_clock(std::move(clock)),
      m_attempt_window(attempt_window_seconds),
      m_every(every),
      m_thread([this](std::stop_token stop) { run(stop); }) {}

Housekeeping::~Housekeeping() {
    m_thread.request_stop();
    m_wake.notify_all();
}

void Housekeeping::run(std::stop_token stop) {
    // One round always runs, also when stopped at once: start-up cleans what a previous run
    // left behind.
    do {
        try {
            m_store.prune(m_clock(), m_attempt_window);
        } catch (const std::exception& error) {
            // The database may be away for a moment; the next round tries again.
            spdlog::warn("clean-up failed: {}", error.what());
        }
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, stop, m_every, [] { return false; });
    } while (!stop.stop_requested());
}

}  // namespace service
