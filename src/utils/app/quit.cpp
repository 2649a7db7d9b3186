#include "src/utils/app/quit.hpp"

#include <mutex>
#include <vector>

#include "shell/core/exit.hpp"
#include "shell/core/log.hpp"
#include "shell/core/window_state.hpp"

namespace vostrel {
namespace {

struct QuitTasks {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
};

QuitTasks& quit_tasks(shell::App& app) {
    if (auto tasks = app.try_state<QuitTasks>()) return *tasks;
    app.manage(std::make_shared<QuitTasks>());
    return app.state<QuitTasks>();
}

}  // namespace

void on_quit(shell::App& app, std::function<void()> task) {
    auto& q = quit_tasks(app);
    std::lock_guard lock(q.mutex);
    q.tasks.push_back(std::move(task));
}

void quit_application(shell::App& app) {
    if (auto state = app.try_state<shell::WindowState>()) {
        if (auto saved = state->save(app.windows()); !saved) {
            shell::log::warn("app::utils::app", "cannot save the window state: " + saved.error());
        }
    }
    std::vector<std::function<void()>> tasks;
    {
        auto& q = quit_tasks(app);
        std::lock_guard lock(q.mutex);
        tasks = q.tasks;
    }
    for (auto& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            shell::log::warn("app::utils::app", std::string("quit task failed: ") + e.what());
        }
    }
    shell::exit_process(0);
}

}  // namespace vostrel
