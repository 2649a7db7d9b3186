// Placeholder until this command's own work lands; the call is answered, never left pending.
#include "src/cmds/bodies.hpp"

namespace vostrel::cmds {

Answer run_set_tray_icon(App&, bool) {
    return shell::make_error("command set_tray_icon is not available in this build");
}

}  // namespace vostrel::cmds
