#include "src/utils/tray/tray_actions.hpp"

#include "shell/core/log.hpp"

namespace vostrel {

// Hooks until the capture and file-choosing helpers are in this build.
void tray_start_capture(shell::App&) {
    shell::log::warn("app::utils::tray", "screenshots are not available in this build");
}

void tray_choose_file(shell::App&) {
    shell::log::warn("app::utils::tray", "choosing a file is not available in this build");
}

}  // namespace vostrel
