#pragma once
// A display-free App for tests: a dispatcher that runs posted work on a thread of its own (so a
// test can check the loop stays free) and no windows.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/core/app.hpp"

namespace vostrel::testing {

class LoopDispatcher : public shell::Dispatcher {
  public:
    LoopDispatcher() : m_thread([this] { run(); }) {}
    ~LoopDispatcher() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(task));
        }
        m_cv.notify_all();
    }
    bool on_main_thread() const override { return std::this_thread::get_id() == m_thread.get_id(); }

  private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            auto task = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

class NoWindows : public shell::Windows {
  public:
    shell::Result<void> build(const shell::WindowSpec&) override {
        return shell::make_error("no windows in tests");
    }
    shell::Window* find(const std::string&) override { return nullptr; }
    std::vector<shell::Window*> all() override { return {}; }
    std::optional<shell::Geometry> geometry(const std::string&) override { return std::nullopt; }
    void apply_geometry(const std::string&, const shell::Geometry&) override {}
};

class LoopPlatform : public shell::Platform {
  public:
    shell::Dispatcher& dispatcher() override { return m_dispatcher; }
    shell::Windows& windows() override { return m_windows; }
    int run(std::function<void()> on_ready) override {
        on_ready();
        return 0;
    }
    void quit(int) override {}

  private:
    LoopDispatcher m_dispatcher;
    NoWindows m_windows;
};

inline std::unique_ptr<shell::App> make_fake_app(std::size_t workers = 4) {
    return std::make_unique<shell::App>(std::make_unique<LoopPlatform>(), workers);
}

}  // namespace vostrel::testing
