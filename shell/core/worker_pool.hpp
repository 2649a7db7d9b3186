#pragma once
// A fixed pool of worker threads for command bodies and other work that may wait.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace shell {

class WorkerPool {
  public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a task. A task that throws is caught and reported through the error hook, so one
    // failing body never takes a worker (or the process) with it.
    void submit(std::function<void()> task);
    void set_error_hook(std::function<void(const std::string&)> hook);
    std::size_t size() const { return m_threads.size(); }

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread> m_threads;
    std::function<void(const std::string&)> m_error_hook;
    bool m_stopping = false;
};

}  // namespace shell
