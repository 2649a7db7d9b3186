#pragma once
// Start at login as the desktop defines it: an XDG autostart entry that runs the executable
// with fixed arguments.
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "shell/core/app.hpp"

namespace shell {

class Autostart {
  public:
    Autostart(std::filesystem::path entry_file, std::string app_name,
              std::filesystem::path executable, std::vector<std::string> arguments);

    Result<void> enable() const;
    Result<void> disable() const;
    bool is_enabled() const;
    // The entry's text (exposed for tests).
    std::string entry_text() const;

  private:
    std::filesystem::path m_entry_file;
    std::string m_app_name;
    std::filesystem::path m_executable;
    std::vector<std::string> m_arguments;
};

// Quotes one Exec= argument as the desktop entry format wants it.
std::string quote_exec_argument(const std::string& argument);

// "plugin:autostart|enable/disable/is_enabled".
void install_autostart_plugin(App& app, std::shared_ptr<Autostart> autostart);

}  // namespace shell
