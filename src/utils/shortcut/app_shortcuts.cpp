#include "src/utils/shortcut/app_shortcuts.hpp"

#include "shell/core/shortcuts.hpp"
#include "src/utils/tray/tray_actions.hpp"
#include "src/utils/window/windows.hpp"

namespace vostrel {

std::function<void()> capture_shortcut_action(shell::App& app) {
    return [&app] { tray_start_capture(app); };
}

std::function<void()> toggle_window_shortcut_action(shell::App& app, std::string label) {
    return [&app, label = std::move(label)] { toggle_window_visible(app, label); };
}

shell::Result<void> register_app_shortcut(shell::App& app, const std::string& text,
                                          std::function<void()> action) {
    auto shortcuts = app.try_state<shell::Shortcuts>();
    if (!shortcuts) return shell::make_error("global shortcuts are not available on this display");
    return shortcuts->register_shortcut(text, std::move(action));
}

}  // namespace vostrel
