#include "core/work_pool.hpp"

#include <spdlog/spdlog.h>

namespace service {

WorkPool::WorkPool(int threads, std::size_t queue_limit) : m_queue_limit(queue_limit) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        m_threads.emplace_back([this](std::stop_token stop) { run(stop); });
    }
}

WorkPool::~WorkPool() {
    for (auto& thread : m_threads) thread.request_stop();
    m_wake.notify_all();
    m_threads.clear();  // joins
}

bool WorkPool::try_post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.size() >= m_queue_limit) return false;
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void WorkPool::run(std::stop_token stop) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return !m_queue.empty(); })) return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            task();
        } catch (const std::exception& error) {
            spdlog::error("background task failed: {}", error.what());
        }
    }
}

}  // namespace service
