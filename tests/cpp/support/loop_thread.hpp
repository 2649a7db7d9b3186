#pragma once
// A main loop on a thread of its own, for code that posts and waits. It can also play a loop
// that has gone (posted tasks are dropped unrun) or one that has stopped answering.
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/core/app.hpp"
#include "shell/core/window.hpp"

namespace vostrel::testing {

class LoopThread : public shell::Dispatcher {
  public:
    enum class Mode { Running, Dropping, Silent };

    LoopThread() : m_thread([this] { loop(); }) {}
    ~LoopThread() override {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void post(std::function<void()> task) override {
        std::lock_guard lock(m_mutex);
        if (m_mode == Mode::Dropping) return;  // the closure dies here, unrun
        if (m_mode == Mode::Silent) {
            m_parked.push_back(std::move(task));
            return;
        }
        m_queue.push_back(std::move(task));
        m_wake.notify_all();
    }
    bool on_main_thread() const override { return std::this_thread::get_id() == m_thread.get_id(); }

    void set_mode(Mode mode) {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
    }
    // Runs `fn` on the loop and waits for it.
    void run_and_wait(std::function<void()> fn) {
        std::promise<void> done;
        post([&] {
            fn();
            done.set_value();
        });
        done.get_future().wait();
    }
    // Releases what a silent loop held back.
    void wake_parked() {
        std::lock_guard lock(m_mutex);
        for (auto& t : m_parked) m_queue.push_back(std::move(t));
        m_parked.clear();
        m_wake.notify_all();
    }

  private:
    void loop() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) return;
            auto task = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::deque<std::function<void()>> m_parked;
    Mode m_mode = Mode::Running;
    bool m_stop = false;
    std::thread m_thread;  // last: starts once the rest exists
};

}  // namespace vostrel::testing
