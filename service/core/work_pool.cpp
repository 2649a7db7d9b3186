#include "core/work_pool.hpp"

#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <unistd.h>

namespace service {

WorkPool::WorkPool(int threads, std::size_t queue_limit, int nice) : m_queue_limit(queue_limit) {
    for (int i = 0; i < std::max(1, threads); ++i) {
        m_threads.emplace_back([this, nice](std::stop_token stop) { run(stop, nice); });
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

void WorkPool::run(std::stop_token stop, int nice) {
    // On Linux a thread's nice value is its own; failing to set it changes nothing else.
    if (nice != 0) (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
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
