#pragma once
// Removes what can no longer matter (expired nonces and sessions, login attempts older than the
// counting window) on a thread of its own, so no request pays for a large clean-up.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "core/clock.hpp"
#include "store/store.hpp"

namespace service {

class Housekeeping {
  public:
    Housekeeping(Store& store, Clock clock, std::int64_t attempt_window_seconds,
                 std::chrono::milliseconds every = std::chrono::seconds(5));
    ~Housekeeping();
    Housekeeping(const Housekeeping&) = delete;
    Housekeeping& operator=(const Housekeeping&) = delete;

  private:
    void run(std::stop_token stop);

    Store& m_store;
    Clock m_clock;
    std::int64_t m_attempt_window;
    std::chrono::milliseconds m_every;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
};

}  // namespace service
