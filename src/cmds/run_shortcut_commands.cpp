// set_capture_shortcut and set_toggle_window_visible_shortcut: register a combination for one
// of the client's two actions. Neither unregisters anything: the settings page releases the
// previous combination itself once the new one is in place.
#include "src/cmds/bodies.hpp"
#include "src/utils/shortcut/app_shortcuts.hpp"

namespace vostrel::cmds {

Answer run_set_capture_shortcut(App& app, const std::string& shortcut) {
    if (auto registered = register_app_shortcut(app, shortcut, capture_shortcut_action(app));
        !registered)
        return shell::make_error(registered.error());
    return nlohmann::json("set capture shortcut success");
}

Answer run_set_toggle_window_visible_shortcut(App& app, const std::string& label,
                                              const std::string& shortcut) {
    if (auto registered =
            register_app_shortcut(app, shortcut, toggle_window_shortcut_action(app, label));
        !registered)
        return shell::make_error(registered.error());
    return nlohmann::json("set window visible shortcut success");
}

}  // namespace vostrel::cmds
