#pragma once
// The page facilities that need GTK: window operations and theme, the clipboard, and
// handing web addresses to the desktop.
#include "shell/core/app.hpp"

namespace shell::gtk::page_plugins {

void install_window_plugin(App& app);
void install_clipboard_plugin(App& app);
void install_open_plugin(App& app);

}  // namespace shell::gtk::page_plugins
