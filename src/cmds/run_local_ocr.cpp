// Placeholder until this command's own work lands; the call is answered, never left pending.
#include "src/cmds/bodies.hpp"

namespace vostrel::cmds {

Answer run_local_ocr(App&, const std::string&, const std::string&) {
    return shell::make_error("command local_ocr is not available in this build");
}

}  // namespace vostrel::cmds
