#include "src/cmds/bodies.hpp"
#include "src/utils/window/windows.hpp"

namespace vostrel::cmds {

Answer run_show_window(App& app, const std::string& label) {
    // No caller sends an unknown label; answering one with a text beats leaving it unanswered.
    const bool exists = app.dispatcher().post_and_wait(
        [&app, &label] { return app.windows().find(label) != nullptr; });
    if (!exists) return shell::make_error("window " + label + " not found");
    set_window_visible(app, label, true);
    return nlohmann::json();
}

Answer run_show_login_window(App& app, const std::string& section, const std::string& service) {
    open_login_window(app, section, service);
    return nlohmann::json();
}

}  // namespace vostrel::cmds
