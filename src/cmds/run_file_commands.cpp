// Placeholder until this command's own work lands; the call is answered, never left pending.
#include "src/cmds/bodies.hpp"

namespace vostrel::cmds {

Answer run_save_file_b64(App&, const std::string&, const std::string&) {
    return shell::make_error("command save_file_b64 is not available in this build");
}

}  // namespace vostrel::cmds

namespace vostrel::cmds {

Answer run_read_file_string(App&, const std::string&) {
    return shell::make_error("command read_file_string is not available in this build");
}

Answer run_read_file_dataurl(App&, const std::string&) {
    return shell::make_error("command read_file_dataurl is not available in this build");
}

}  // namespace vostrel::cmds
