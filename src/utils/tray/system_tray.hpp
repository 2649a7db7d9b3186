#pragma once
// The tray icon with its localised menu, and what its items do.
#include <memory>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "shell/core/app.hpp"
#include "shell/core/tray.hpp"

namespace vostrel {

// The language the tray starts in: the settings text's textual `locale`, else "auto".
std::string tray_locale_from_settings(const std::string& settings_text);

// The menu from top to bottom: capture, choose file, quick window, main window, settings, a
// separator, quit.
std::vector<shell::TrayMenuEntry> tray_menu_for_locale(const std::string& locale);

// Builds the tray in the language stored in the settings text, with the default icon, routes
// its events to handle_tray_event and takes the icon off the desktop on the quit road.
void build_system_tray(shell::App& app, const std::string& settings_text);

// Main loop. What a click on the icon or a menu item does.
void handle_tray_event(shell::App& app, const shell::TrayEvent& event);

// Retitles the six items in the given language (any thread; posted, no wait). On a system
// whose product name begins with "Windows 7" the titles keep their start-up language.
shell::Result<void> retitle_tray(shell::App& app, const std::string& locale,
                                 const std::string& os_name);

}  // namespace vostrel
