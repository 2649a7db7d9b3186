// Placeholder until this command's own work lands; the call is answered, never left pending.
#include "src/cmds/bodies.hpp"

namespace vostrel::cmds {

Answer run_update_tray_locale(App&, const std::string&) {
    return shell::make_error("command update_tray_locale is not available in this build");
}

}  // namespace vostrel::cmds
