#pragma once
// Desktop services that need GTK, installed into the application after the platform exists
// and before the set-up hook runs. Each registers its managed values and page plugins.
#include "shell/core/app.hpp"

namespace shell::gtk {

void install_tray_services(App& app);    // tray icon, global shortcuts
void install_dialog_services(App& app);  // native dialogs and the file grants they record
void install_page_plugins(App& app);     // the page-side facilities (window, os, clipboard, ...)

}  // namespace shell::gtk
