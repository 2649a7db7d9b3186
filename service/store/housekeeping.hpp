#pragma once
// Removes what can no longer matter (expired nonces and sessions, login attempts older than the
// counting window) on a thread of its own, so no request pays for a large clean-up. What is old
// is judged by the database's clock, which every instance sharing it reads alike; an instance
// whose own clock is more than `max_skew` off the database's cleans nothing, since a clock that
// wrong serves no request either and may be wrong in ways the database's is not.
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
                 std::int64_t max_skew, std::chrono::milliseconds every = std::chrono::seconds(5));
    ~Housekeeping();
    Housekeeping(const Housekeeping&) = delete;
    Housekeeping& operator=(const Housekeeping&) = delete;

  private:
    void run(std::stop_token stop);

    Store& m_store;
    Clock m_clock;
    std::int64_t m_attempt_window;
    std::int64_t m_max_skew;
    std::chrono::milliseconds m_every;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::jthread m_thread;
};

}  // namespace service
