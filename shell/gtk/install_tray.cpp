#include <gdk/gdkx.h>

#include "build_config.hpp"
#include "shell/core/log.hpp"
#include "shell/core/shortcuts.hpp"
#include "shell/core/shortcuts_plugin.hpp"
#include "shell/core/tray.hpp"
#include "shell/gtk/hotkeys.hpp"
#include "shell/gtk/install.hpp"
#include "shell/gtk/tray_indicator.hpp"
#include "shell/gtk/tray_status_icon.hpp"

namespace shell::gtk {
namespace {

constexpr const char* kTarget = "shell::tray";

// The menu item a StatusNotifier host's secondary activation (its stand-in for a left click)
// runs: the one that brings the main window forward, as a left click does elsewhere.
constexpr const char* kSecondaryItem = "show_main_window";

std::unique_ptr<TrayBackend> make_tray_backend() {
    if (status_notifier_watcher_present()) {
        log::info(kTarget, "tray: StatusNotifier item");
        return make_indicator_tray(std::string(vostrel::build::identifier), kSecondaryItem);
    }
    log::info(kTarget, "tray: XEmbed status icon");
    return make_status_icon_tray();
}

}  // namespace

void install_tray_services(App& app) {
    tray_of(app)->attach(make_tray_backend());

    // Key grabs need an X11 display; elsewhere the registry is missing and the shortcut
    // commands say so.
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
        app.manage(std::make_shared<Shortcuts>(app.dispatcher(), make_keybinder_grabber()));
    } else {
        log::warn("shell::shortcuts", "global shortcuts need an X11 display");
    }
    install_global_shortcut_plugin(app);
}

}  // namespace shell::gtk
