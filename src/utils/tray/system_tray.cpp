#include "src/utils/tray/system_tray.hpp"

#include <nlohmann/json.hpp>

#include "shell/core/log.hpp"
#include "src/utils/app/quit.hpp"
#include "src/utils/companion/registry.hpp"
#include "src/utils/tray/tray_actions.hpp"
#include "src/utils/tray/tray_images.hpp"
#include "src/utils/tray/tray_texts.hpp"
#include "src/utils/window/windows.hpp"

namespace vostrel {

std::string tray_locale_from_settings(const std::string& settings_text) {
    auto settings = nlohmann::json::parse(settings_text, nullptr, false);
    if (settings.is_object()) {
        auto it = settings.find("locale");
        if (it != settings.end() && it->is_string()) return it->get<std::string>();
    }
    return "auto";
}

std::vector<shell::TrayMenuEntry> tray_menu_for_locale(const std::string& locale) {
    auto texts = tray_texts_for_locale(locale);
    auto item = [&](const char* id) { return shell::TrayMenuEntry::item(id, texts.at(id)); };
    // The quick window's item stands above the main window's.
    return {item("capture"),
            item("choose_file"),
            item("show_quick_window"),
            item("show_main_window"),
            item("settings"),
            shell::TrayMenuEntry::line(),
            item("quit")};
}

void build_system_tray(shell::App& app, const std::string& settings_text) {
    auto tray = shell::tray_of(app);
    tray->set_menu(tray_menu_for_locale(tray_locale_from_settings(settings_text)));
    if (auto set = tray->set_icon(default_tray_icon()); !set)
        shell::log::error("app::utils::tray",
                          "the default tray icon cannot be read: " + set.error());
    tray->on_event([&app](const shell::TrayEvent& event) { handle_tray_event(app, event); });
    // The quit item's clean-up: no screenshot overlay outlives the client, and the icon
    // leaves the desktop before the process ends.
    std::weak_ptr<shell::Tray> weak = tray;
    on_quit(app, [weak] {
        companion::kill_all();
        if (auto t = weak.lock()) t->remove();
    });
}

void handle_tray_event(shell::App& app, const shell::TrayEvent& event) {
    using Kind = shell::TrayEvent::Kind;
    switch (event.kind) {
        case Kind::LeftClick:
            set_window_visible(app, "main", true);
            return;
        case Kind::RightClick:  // the backend opens the menu itself
        case Kind::DoubleClick:
            return;
        case Kind::MenuItem:
            break;
    }
    const std::string& id = event.item_id;
    if (id == "capture") {
        tray_start_capture(app);
    } else if (id == "choose_file") {
        tray_choose_file(app);
    } else if (id == "show_main_window") {
        set_window_visible(app, "main", true);
    } else if (id == "show_quick_window") {
        set_window_visible(app, "quick", true);
    } else if (id == "settings") {
        set_window_visible(app, "settings", true);
    } else if (id == "quit") {
        quit_application(app);
    }
}

shell::Result<void> retitle_tray(shell::App& app, const std::string& locale,
                                 const std::string& os_name) {
    if (os_name.rfind("Windows 7", 0) == 0) return {};
    auto tray = shell::tray_of(app);
    auto texts = tray_texts_for_locale(locale);
    for (const char* id : kTrayItemIds) {
        if (auto set = tray->set_item_label(id, texts.at(id)); !set) return set;
    }
    return {};
}

}  // namespace vostrel
