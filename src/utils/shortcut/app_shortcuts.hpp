#pragma once
// The client's two global shortcuts: what each does when pressed, and their registration
// with the shell's shortcut registry.
#include <functional>
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"

namespace vostrel {

// Main loop, on every press: start a screenshot (a running one makes it a no-op).
std::function<void()> capture_shortcut_action(shell::App& app);
// Main loop, on every press: hide the window if it is visible, bring it up if not. A label
// with no window does nothing.
std::function<void()> toggle_window_shortcut_action(shell::App& app, std::string label);

// Any thread but the main loop's, which it waits for. Registers `text` for `action`; an
// earlier registration of the same action stays until the page unregisters it.
shell::Result<void> register_app_shortcut(shell::App& app, const std::string& text,
                                          std::function<void()> action);

}  // namespace vostrel
