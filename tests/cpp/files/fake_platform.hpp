#pragma once
// A platform with no display for the file and dialog tests: posted tasks queue up until the
// test drains them on its own thread (the "main loop"), windows only record what was asked.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/app.hpp"
#include "shell/core/dialogs.hpp"

namespace vostrel::testing {

class FakeDispatcher : public shell::Dispatcher {
  public:
    void post(std::function<void()> task) override {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    bool on_main_thread() const override { return std::this_thread::get_id() == m_main; }
    // Runs queued tasks (and those they queue) until none is left.
    void drain() {
        for (;;) {
            std::function<void()> task;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty()) return;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }

  private:
    std::thread::id m_main = std::this_thread::get_id();
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

class FakeWindow : public shell::Window {
  public:
    explicit FakeWindow(std::string label) : m_label(std::move(label)) {}
    const std::string& label() const override { return m_label; }
    void show() override { calls.push_back("show"), visible = true; }
    void hide() override { calls.push_back("hide"), visible = false; }
    void unminimize() override { calls.push_back("unminimize"); }
    void minimize() override { calls.push_back("minimize"); }
    void set_focus() override { calls.push_back("set_focus"); }
    bool is_visible() const override { return visible; }
    void close() override { calls.push_back("close"); }
    void set_title(const std::string&) override {}
    void set_always_on_top(bool) override {}
    void evaluate_script(const std::string& script) override { scripts.push_back(script); }

    std::vector<std::string> calls;
    std::vector<std::string> scripts;
    bool visible = false;

  private:
    std::string m_label;
};

class FakeWindows : public shell::Windows {
  public:
    shell::Result<void> build(const shell::WindowSpec& spec) override {
        m_windows[spec.label] = std::make_unique<FakeWindow>(spec.label);
        return {};
    }
    shell::Window* find(const std::string& label) override {
        auto it = m_windows.find(label);
        return it == m_windows.end() ? nullptr : it->second.get();
    }
    std::vector<shell::Window*> all() override {
        std::vector<shell::Window*> out;
        for (auto& [label, window] : m_windows) out.push_back(window.get());
        return out;
    }
    std::optional<shell::Geometry> geometry(const std::string&) override { return std::nullopt; }
    void apply_geometry(const std::string&, const shell::Geometry&) override {}

    FakeWindow* fake(const std::string& label) { return static_cast<FakeWindow*>(find(label)); }

  private:
    std::map<std::string, std::unique_ptr<FakeWindow>> m_windows;
};

class FakePlatform : public shell::Platform {
  public:
    shell::Dispatcher& dispatcher() override { return m_dispatcher; }
    shell::Windows& windows() override { return m_windows; }
    int run(std::function<void()> on_ready) override {
        if (on_ready) on_ready();
        m_dispatcher.drain();
        return 0;
    }
    void quit(int) override {}

    FakeDispatcher m_dispatcher;
    FakeWindows m_windows;
};

// Dialogs that answer with what the test queued, and remember what they were asked.
class FakeDialogs : public shell::Dialogs {
  public:
    explicit FakeDialogs(std::shared_ptr<shell::FileGrants> grants = nullptr)
        : shell::Dialogs(std::move(grants)) {}

    std::vector<shell::MessageOptions> messages;
    std::vector<shell::OpenDialogOptions> opens;
    std::vector<shell::SaveDialogOptions> saves;
    std::vector<shell::OpenCallback> pending_opens;

    // Answers queued for the next dialogs; an open with no queued answer stays pending.
    std::deque<std::vector<std::filesystem::path>> open_answers;
    std::deque<std::optional<std::filesystem::path>> save_answers;
    std::deque<bool> ask_answers;

  protected:
    void message_impl(const shell::MessageOptions& options,
                      std::function<void()> on_closed) override {
        messages.push_back(options);
        on_closed();
    }
    void ask_impl(const shell::MessageOptions& options, shell::QuestionButtons,
                  shell::QuestionCallback on_answer) override {
        messages.push_back(options);
        bool answer = !ask_answers.empty() && ask_answers.front();
        if (!ask_answers.empty()) ask_answers.pop_front();
        on_answer(answer);
    }
    void open_impl(const shell::OpenDialogOptions& options,
                   shell::OpenCallback on_chosen) override {
        opens.push_back(options);
        if (open_answers.empty()) {
            pending_opens.push_back(std::move(on_chosen));
            return;
        }
        auto answer = std::move(open_answers.front());
        open_answers.pop_front();
        on_chosen(std::move(answer));
    }
    void save_impl(const shell::SaveDialogOptions& options,
                   shell::SaveCallback on_chosen) override {
        saves.push_back(options);
        std::optional<std::filesystem::path> answer;
        if (!save_answers.empty()) {
            answer = std::move(save_answers.front());
            save_answers.pop_front();
        }
        on_chosen(std::move(answer));
    }
};

// An application on the fake platform with the given number of workers.
inline std::unique_ptr<shell::App> make_test_app(std::size_t workers = 2) {
    return std::make_unique<shell::App>(std::make_unique<FakePlatform>(), workers);
}

inline FakePlatform& fake_platform(shell::App& app) {
    return static_cast<FakePlatform&>(app.platform());
}

}  // namespace vostrel::testing
