#include "shell/core/autostart.hpp"

#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "shell/core/files.hpp"

namespace shell {
namespace fs = std::filesystem;

Autostart::Autostart(fs::path entry_file, std::string app_name, fs::path executable,
                     std::vector<std::string> arguments)
    : m_entry_file(std::move(entry_file)),
      m_app_name(std::move(app_name)),
      m_executable(std::move(executable)),
      m_arguments(std::move(arguments)) {}

std::string quote_exec_argument(const std::string& argument) {
    // Inside double quotes the format reserves ", `, $ and \; each is escaped with a backslash.
    // The % of field codes is doubled.
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string Autostart::entry_text() const {
    std::string exec = quote_exec_argument(m_executable.string());
    for (const auto& argument : m_arguments) exec += " " + argument;
    return "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + m_app_name +
           "\nComment=" + m_app_name + " start-up\nExec=" + exec +
           "\nStartupNotify=false\nTerminal=false\n";
}

Result<void> Autostart::enable() const {
    std::error_code ec;
    fs::create_directories(m_entry_file.parent_path(), ec);
    if (ec) return make_error(ec.message());
    return write_file_atomic(m_entry_file, entry_text());
}

Result<void> Autostart::disable() const {
    std::error_code ec;
    fs::remove(m_entry_file, ec);
    if (ec) return make_error(ec.message());
    return {};
}

bool Autostart::is_enabled() const {
    std::error_code ec;
    return fs::is_regular_file(m_entry_file, ec);
}

void install_autostart_plugin(App& app, std::shared_ptr<Autostart> autostart) {
    app.register_plugin("autostart", [&app, autostart](const std::string& op, CommandCall call) {
        app.spawn_call(std::move(call), [autostart, op](CommandCall& c) {
            if (op == "is_enabled") {
                c.responder.resolve(autostart->is_enabled());
                return;
            }
            Result<void> done;
            if (op == "enable") {
                done = autostart->enable();
            } else if (op == "disable") {
                done = autostart->disable();
            } else {
                c.responder.reject("plugin:autostart|" + op + " is not an operation of autostart");
                return;
            }
            if (done) {
                c.responder.resolve(nullptr);
            } else {
                c.responder.reject(done.error());
            }
        });
    });
}

}  // namespace shell
