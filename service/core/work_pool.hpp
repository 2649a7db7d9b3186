#pragma once
// A fixed set of threads for work too slow for the I/O threads (password hashing), with a
// bounded queue: when it is full, try_post refuses, so the caller can answer "busy" at once
// instead of letting the backlog grow.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace service {

class WorkPool {
  public:
    // `nice` lowers the threads' scheduling priority (0: as the caller's), so that when cores are
    // short the slow work yields to the threads that answer everything else.
    WorkPool(int threads, std::size_t queue_limit, int nice = 0);
    // Stops taking work, drops what still waits and joins the threads.
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // False (and `task` not run) when queue_limit tasks already wait.
    bool try_post(std::function<void()> task);

  private:
    void run(std::stop_token stop, int nice);

    std::size_t m_queue_limit;
    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::jthread> m_threads;
};

}  // namespace service
