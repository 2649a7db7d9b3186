#pragma once
// What runs once while the application is built, and the handlers it leaves behind.
#include <string>
#include <vector>

#include "shell/core/app.hpp"
#include "src/states/state_map.hpp"

namespace vostrel {

// The command line as given, without the program name.
struct CommandLine {
    std::vector<std::string> arguments;
};

// True only when every argument is "--hidden" and there is at least one; anything the
// table does not know makes the line unparsable, which counts as not hidden.
bool hidden_flag(const std::vector<std::string>& arguments);

// The capture mode the settings text asks for: its textual `capture_mode`, trimmed, else
// "general".
std::string capture_mode_from_settings(const std::string& settings_text);

void app_setup(shell::App& app, const std::string& settings_text);
void on_store_change(shell::App& app, const nlohmann::json& payload);
void on_run_event(shell::App& app, const shell::RunEvent& event);

std::string trim(const std::string& text);

}  // namespace vostrel
