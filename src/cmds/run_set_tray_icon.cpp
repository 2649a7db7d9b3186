// set_tray_icon: switches the tray's busy animation on and off.
#include <system_error>

#include "src/cmds/bodies.hpp"
#include "src/states/states.hpp"
#include "src/utils/tray/tray_animation.hpp"

namespace vostrel::cmds {

Answer run_set_tray_icon(App& app, bool is_processing) {
    if (!is_processing) {
        clear_processing(app);  // a playing animation notices by itself
        return nlohmann::json(nullptr);
    }
    if (begin_processing(app)) return nlohmann::json(nullptr);  // already playing
    try {
        tray_animation(app).start(app, load_tray_loading_frames());
    } catch (const std::system_error& e) {
        // Leave the flag as if nothing had started, so the next true can try again.
        clear_processing(app);
        return shell::make_error(std::string("cannot start the tray animation: ") + e.what());
    }
    return nlohmann::json(nullptr);
}

}  // namespace vostrel::cmds
