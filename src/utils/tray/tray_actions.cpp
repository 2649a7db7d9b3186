#include "src/utils/tray/tray_actions.hpp"

#include "src/utils/capture/capture.hpp"
#include "src/utils/choose/choose_file.hpp"

namespace vostrel {

void tray_start_capture(shell::App& app) {
    start_capture(app);
}

void tray_choose_file(shell::App& app) {
    choose_file(app);
}

}  // namespace vostrel
