#include "src/utils/app/app_setup.hpp"

#include "build_config.hpp"
#include "shell/core/exit.hpp"
#include "shell/core/log.hpp"
#include "shell/core/settings_store.hpp"
#include "shell/core/window_state.hpp"
#include "src/states/states.hpp"
#include "src/utils/device/device_info.hpp"
#include "src/utils/window/windows.hpp"

namespace vostrel {

using nlohmann::json;

std::string trim(const std::string& text) {
    static const char* blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool hidden_flag(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    for (const auto& argument : arguments) {
        if (argument != "--hidden") return false;
    }
    return true;
}

std::string capture_mode_from_settings(const std::string& settings_text) {
    const json parsed = json::parse(trim(settings_text), nullptr, false);
    if (parsed.is_object()) {
        auto it = parsed.find("capture_mode");
        if (it != parsed.end() && it->is_string()) return trim(it->get<std::string>());
    }
    return "general";
}

void app_setup(shell::App& app, const std::string& settings_text) {
    const auto command_line = app.try_state<CommandLine>();
    const bool hidden = command_line && hidden_flag(command_line->arguments);

    set_capture_mode(app, capture_mode_from_settings(settings_text));

    auto appid = get_appid(app);
    if (!appid) shell::fatal_stop(("failed to get appid: " + appid.error()).c_str());
    merge_device_info(app, TextMap{{"app_id", trim(appid.value())},
                                   {"app_version", trim(std::string(build::version))}});

    build_main_window(app, false);
    build_settings_window(app, false);
    build_quick_window(app, false);

    app.listen("store://change", [&app](const json& payload) { on_store_change(app, payload); });

    if (!hidden) set_window_visible(app, "main", true);
}

void on_store_change(shell::App& app, const json& payload) {
    if (!payload.is_object()) return;
    auto path = payload.find("path");
    auto key = payload.find("key");
    if (path == payload.end() || key == payload.end() || !path->is_string() || !key->is_string()) {
        return;
    }
    if (*path != "settings.json" || *key != "capture_mode") return;
    auto value = payload.find("value");
    const std::string mode =
        value != payload.end() && value->is_string() ? value->get<std::string>() : "general";
    set_capture_mode(app, trim(mode));
}

void on_run_event(shell::App& app, const shell::RunEvent& event) {
    using Kind = shell::RunEvent::Kind;
    if (event.kind == Kind::CloseRequested) {
        if (event.window == "main" || event.window == "quick" || event.window == "settings") {
            if (event.prevent) *event.prevent = true;
            set_window_visible(app, event.window, false);
        }
        return;
    }
    if (event.kind == Kind::Exit) {
        // The loop ended by itself: the store and the window state save on the way out.
        if (auto store = app.try_state<shell::SettingsStore>()) {
            if (auto saved = store->save(); !saved) {
                shell::log::warn("app", "cannot save the settings: " + saved.error());
            }
        }
        if (auto state = app.try_state<shell::WindowState>()) (void)state->save(app.windows());
    }
}

}  // namespace vostrel
