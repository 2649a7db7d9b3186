#pragma once
// "plugin:globalShortcut|register/unregister/unregister_all/is_registered": the pages' own
// road to the shortcut registry. The settings page uses "unregister" to release the
// combination it replaced; a combination registered here announces each press to the page
// that registered it as "global-shortcut://pressed" {shortcut}.
#include "shell/core/app.hpp"

namespace shell {

inline constexpr const char* kShortcutPressedEvent = "global-shortcut://pressed";

// Uses the App's managed Shortcuts at each call; without one every call is refused.
void install_global_shortcut_plugin(App& app);

}  // namespace shell
