#pragma once
// A platform without a display for tests: posted tasks queue up until the test runs them
// (or run at once when `inline_posts` is set), and windows are plain records.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/core/app.hpp"

namespace testing_support {

class FakeDispatcher final : public shell::Dispatcher {
  public:
    void post(std::function<void()> task) override {
        if (inline_posts) {
            task();
            return;
        }
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    bool on_main_thread() const override { return std::this_thread::get_id() == m_main; }
    // Runs the queued tasks (and those they post) on the calling thread.
    std::size_t run_pending() {
        std::size_t count = 0;
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_tasks.empty()) return count;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
            ++count;
        }
    }
    bool inline_posts = false;

  private:
    std::thread::id m_main = std::this_thread::get_id();
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;
};

class FakeWindow final : public shell::Window {
  public:
    explicit FakeWindow(shell::WindowSpec spec)
        : spec(std::move(spec)), visible(this->spec.visible) {}
    const std::string& label() const override { return spec.label; }
    void show() override {
        visible = true;
        calls.push_back("show");
    }
    void hide() override {
        visible = false;
        calls.push_back("hide");
    }
    void unminimize() override { calls.push_back("unminimize"); }
    void minimize() override { calls.push_back("minimize"); }
    void set_focus() override { calls.push_back("focus"); }
    bool is_visible() const override { return visible; }
    void close() override { calls.push_back("close"); }
    void set_title(const std::string& title) override { spec.title = title; }
    void set_always_on_top(bool on) override { spec.always_on_top = on; }
    void evaluate_script(const std::string& script) override { scripts.push_back(script); }

    shell::WindowSpec spec;
    bool visible;
    std::vector<std::string> calls;
    std::vector<std::string> scripts;
};

class FakeWindows final : public shell::Windows {
  public:
    shell::Result<void> build(const shell::WindowSpec& spec) override {
        if (fail_builds || windows.count(spec.label)) return shell::make_error("cannot build");
        windows[spec.label] = std::make_unique<FakeWindow>(spec);
        order.push_back(spec.label);
        return {};
    }
    shell::Window* find(const std::string& label) override { return fake(label); }
    FakeWindow* fake(const std::string& label) {
        auto it = windows.find(label);
        return it == windows.end() ? nullptr : it->second.get();
    }
    std::vector<shell::Window*> all() override {
        std::vector<shell::Window*> out;
        for (auto& [label, w] : windows) out.push_back(w.get());
        return out;
    }
    std::optional<shell::Geometry> geometry(const std::string& label) override {
        auto it = geometries.find(label);
        if (it == geometries.end()) return std::nullopt;
        return it->second;
    }
    void apply_geometry(const std::string& label, const shell::Geometry& g) override {
        geometries[label] = g;
    }

    std::map<std::string, std::unique_ptr<FakeWindow>> windows;
    std::map<std::string, shell::Geometry> geometries;
    std::vector<std::string> order;
    bool fail_builds = false;
};

class FakePlatform final : public shell::Platform {
  public:
    shell::Dispatcher& dispatcher() override { return dispatcher_; }
    shell::Windows& windows() override { return windows_; }
    int run(std::function<void()> on_ready) override {
        if (on_ready) on_ready();
        dispatcher_.run_pending();
        return 0;
    }
    void quit(int) override {}

    FakeDispatcher dispatcher_;
    FakeWindows windows_;
};

// An App over a fake platform; `platform` stays valid as long as `app`.
struct FakeApp {
    FakeApp() {
        auto p = std::make_unique<FakePlatform>();
        platform = p.get();
        app = std::make_unique<shell::App>(std::move(p), 2);
    }
    FakePlatform* platform;
    std::unique_ptr<shell::App> app;
};

}  // namespace testing_support
