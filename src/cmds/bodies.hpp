#pragma once
// The bodies of the eleven commands that run as tasks on the worker pool. Each returns the
// answer (null for none, a string for a text) or an error text that rejects the call; the
// dispatcher has already checked and extracted the arguments.
#include <nlohmann/json.hpp>
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"

namespace vostrel::cmds {

using shell::App;
using Answer = shell::Result<nlohmann::json>;

Answer run_show_window(App& app, const std::string& label);
Answer run_set_tray_icon(App& app, bool is_processing);
Answer run_update_tray_locale(App& app, const std::string& locale);
Answer run_set_capture_shortcut(App& app, const std::string& shortcut);
Answer run_set_toggle_window_visible_shortcut(App& app, const std::string& label,
                                              const std::string& shortcut);
Answer run_make_signature(App& app, const std::string& json_text);
Answer run_show_login_window(App& app, const std::string& section, const std::string& service);
Answer run_local_ocr(App& app, const std::string& lang, const std::string& dataurl);
Answer run_save_file_b64(App& app, const std::string& file, const std::string& b64);
Answer run_read_file_string(App& app, const std::string& file);
Answer run_read_file_dataurl(App& app, const std::string& file);

}  // namespace vostrel::cmds
