#pragma once
// The XEmbed tray icon (GtkStatusIcon), for desktops without a StatusNotifierWatcher: a left
// click is reported as such and a right click opens the menu.
#include <memory>

#include "shell/core/tray.hpp"

namespace shell::gtk {

std::unique_ptr<TrayBackend> make_status_icon_tray();

}  // namespace shell::gtk
