#pragma once
// Short bursts of work spread over the machine's cores: the encoding of one picture.
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace screencapture {

// Threads worth starting for one picture: the cores, but no more than eight (measured on a 4K
// photo-like picture: four threads to six gained a quarter, six to eight little more).
inline int worker_count() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
}

// Runs task(0) ... task(count - 1), taken in that order, on up to `threads` threads of its own
// while the caller goes on; the destructor lets the running tasks end, starts no more and
// waits. When no thread can be started the constructor runs them all itself. The tasks must
// not throw.
template <typename Task>
class Workers {
  public:
    Workers(int count, int threads, Task task) : m_count(count), m_task(std::move(task)) {
        try {
            for (int t = 0; t < std::min(threads, count); ++t)
                m_threads.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
        }
        if (m_threads.empty()) work();
    }
    ~Workers() {
        m_stop = true;
        for (auto& thread : m_threads) thread.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

  private:
    void work() {
        for (int i; !m_stop && (i = m_next.fetch_add(1)) < m_count;) m_task(i);
    }

    int m_count;
    Task m_task;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

}  // namespace screencapture
