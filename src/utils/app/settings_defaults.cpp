#include "src/utils/app/settings_defaults.hpp"

namespace vostrel {

const std::vector<std::pair<std::string, nlohmann::json>>& settings_defaults() {
    static const std::vector<std::pair<std::string, nlohmann::json>> defaults = {
        {"user", nullptr},
        {"token", ""},
        {"locale", "auto"},
        {"ocr_text_lang", "zh-Hans,zh-Hant,en-US"},
        {"should_pop_window", true},
        {"should_compose_text", true},
        {"should_window_pin", false},
        {"should_img_display", true},
        {"should_tray_loading", true},
        {"should_show_btn_tips", true},
        {"export_file_name_format", "{y}{m}{d}_{f}"},
        {"shortcuts_capture", ""},
        {"shortcuts_toggle_quick", ""},
        {"capture_mode", "general"},
        {"should_copy_result", true},
        {"should_parse_img_class", false},
        {"should_offline", false},
        {"serve_local_addr", "0.0.0.0"},
        {"serve_local_port", 8888},
    };
    return defaults;
}

}  // namespace vostrel
