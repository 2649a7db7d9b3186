#include "shell/core/worker_pool.hpp"

#include <exception>
#include <string>

namespace shell {

WorkerPool::WorkerPool(std::size_t threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cv.notify_all();
    for (auto& t : m_threads) t.join();
}

void WorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_cv.notify_one();
}

void WorkerPool::set_error_hook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(m_mutex);
    m_error_hook = std::move(hook);
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> task;
        std::function<void(const std::string&)> hook;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
            hook = m_error_hook;
        }
        try {
            task();
        } catch (const std::exception& e) {
            if (hook) hook(e.what());
        } catch (...) {
            if (hook) hook("unknown exception");
        }
    }
}

}  // namespace shell
