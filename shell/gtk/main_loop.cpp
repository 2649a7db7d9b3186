#include "shell/gtk/main_loop.hpp"

#include <glib.h>

#include "shell/core/log.hpp"

namespace shell::gtk {

void MainLoopDispatcher::post(std::function<void()> task) {
    auto* boxed = new std::function<void()>(std::move(task));
    // One priority for every posted task keeps them in the order they were posted.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* fn = static_cast<std::function<void()>*>(data);
            try {
                (*fn)();
            } catch (const std::exception& e) {
                log::error("shell::gtk", std::string("main-loop task failed: ") + e.what());
            }
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace shell::gtk
