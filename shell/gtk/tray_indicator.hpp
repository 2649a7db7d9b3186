#pragma once
// The StatusNotifier tray icon (libayatana-appindicator), for desktops whose session bus has
// a StatusNotifierWatcher. It has no left click: a secondary activation (middle click) runs
// the item named as its target, and the menu opens on any other click.
#include <memory>
#include <string>

#include "shell/core/tray.hpp"

namespace shell::gtk {

// Whether a StatusNotifierWatcher owns its name on the session bus right now.
bool status_notifier_watcher_present();

// `id` names the indicator on the bus; `secondary_item` is the menu item a secondary
// activation runs.
std::unique_ptr<TrayBackend> make_indicator_tray(const std::string& id,
                                                 const std::string& secondary_item);

}  // namespace shell::gtk
