#pragma once
// The four windows of the client and the ways they are shown and hidden.
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"
#include "shell/core/window.hpp"

namespace vostrel {

// The row of the window table for a label ("main", "quick", "settings", "login").
shell::WindowSpec window_spec(const std::string& label);

// Each ends the process with its fatal message when the window cannot be built.
void build_main_window(shell::App& app, bool visible);
void build_quick_window(shell::App& app, bool visible);
void build_settings_window(shell::App& app, bool visible);
// Builds the login window shown, or shows the one that is open.
void open_login_window(shell::App& app, const std::string& section, const std::string& service);

// Unminimise, show and focus, or hide. Carried out at once on the main loop, posted otherwise.
void set_window_visible(shell::App& app, const std::string& label, bool visible);
// Main loop only: hides a visible window, brings a hidden one up.
void toggle_window_visible(shell::App& app, const std::string& label);

}  // namespace vostrel
