// Placeholder until this command's own work lands; the call is answered, never left pending.
#include "src/cmds/bodies.hpp"

namespace vostrel::cmds {

Answer run_set_capture_shortcut(App&, const std::string&) {
    return shell::make_error("command set_capture_shortcut is not available in this build");
}

}  // namespace vostrel::cmds

namespace vostrel::cmds {

Answer run_set_toggle_window_visible_shortcut(App&, const std::string&, const std::string&) {
    return shell::make_error("command set_toggle_window_visible_shortcut is not available in this build");
}

}  // namespace vostrel::cmds
