#include "store/housekeeping.hpp"

#include <spdlog/spdlog.h>

#include <chrono>
#include <optional>

namespace service {

Housekeeping::Housekeeping(Store& store, Clock clock, std::int64_t attempt_window_seconds,
                           std::int64_t max_skew, std::chrono::milliseconds every)
    : m_store(store),
      m_clock(std::move(clock)),
      m_attempt_window(attempt_window_seconds),
      m_max_skew(max_skew),
      m_every(every),
      m_thread([this](std::stop_token stop) { run(stop); }) {}

Housekeeping::~Housekeeping() {
    m_thread.request_stop();
    m_wake.notify_all();
}

void Housekeeping::run(std::stop_token stop) {
    // One round always runs, also when stopped at once: start-up cleans what a previous run
    // left behind.
    std::optional<std::chrono::steady_clock::time_point> last_warning;
    do {
        try {
            const std::int64_t database_now = m_store.database().clock_seconds();
            const std::int64_t off = m_clock() - database_now;
            if (off > m_max_skew || off < -m_max_skew) {
                // At most one warning a minute; time_point::min() as "never" would overflow
                // the subtraction.
                const auto now = std::chrono::steady_clock::now();
                if (!last_warning || now - *last_warning > std::chrono::minutes(1)) {
                    spdlog::warn(
                        "clean-up skipped: this host's clock is {} s off the database's (at most "
                        "{} s allowed)",
                        off, m_max_skew);
                    last_warning = now;
                }
            } else {
                m_store.prune(database_now, m_attempt_window);
            }
        } catch (const std::exception& error) {
            // The database may be away for a moment; the next round tries again.
            spdlog::warn("clean-up failed: {}", error.what());
        }
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, stop, m_every, [] { return false; });
    } while (!stop.stop_requested());
}

}  // namespace service
