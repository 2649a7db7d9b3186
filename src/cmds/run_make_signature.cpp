// Placeholder until this command's own work lands; the call is answered, never left pending.
#include "src/cmds/bodies.hpp"

namespace vostrel::cmds {

Answer run_make_signature(App&, const std::string&) {
    return shell::make_error("command make_signature is not available in this build");
}

}  // namespace vostrel::cmds
