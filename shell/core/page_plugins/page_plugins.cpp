#include "shell/core/page_plugins/page_plugins.hpp"

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "shell/core/exit.hpp"
#include "shell/core/files.hpp"
#include "shell/core/log.hpp"
#include "shell/core/page_plugins/allow_list.hpp"
#include "shell/core/page_plugins/command_line.hpp"
#include "shell/core/page_plugins/fs_plugin.hpp"
#include "shell/core/page_plugins/os_info.hpp"

namespace shell::page_plugins {

using nlohmann::json;

std::optional<std::string> text_arg(const json& args, const char* key) {
    if (!args.is_object()) return std::nullopt;
    auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void reject_bad_arg(const CommandCall& call, const char* key, const char* expected) {
    call.responder.reject("invalid args for " + call.cmd + ": `" + key + "` must be " + expected);
}

bool refuse_if_not_allowed(const std::string& plugin, const std::string& op,
                           const CommandCall& call) {
    if (!is_refused(plugin, op)) return false;
    call.responder.reject(refusal_text(plugin, op));
    return true;
}

void reject_unknown(const std::string& plugin, const std::string& op, const CommandCall& call) {
    call.responder.reject("plugin:" + plugin + "|" + op + " not found");
}

PagePluginConfig config_from_process(std::string name, std::string version,
                                     std::string identifier) {
    PagePluginConfig c;
    c.name = std::move(name);
    c.version = std::move(version);
    c.identifier = std::move(identifier);
    c.folders = user_folders_from_env();
    c.command_line = own_command_line();
    std::error_code ec;
    c.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    return c;
}

namespace {

std::vector<std::string> text_list(const json& args, const char* key) {
    std::vector<std::string> out;
    if (args.is_object() && args.contains(key) && args[key].is_array()) {
        for (const auto& v : args[key])
            if (v.is_string()) out.push_back(v.get<std::string>());
    }
    return out;
}

void install_os(App& app) {
    app.register_plugin("os", [](const std::string& op, CommandCall call) {
        const OsFacts facts = os_facts();
        if (op == "platform") return call.responder.resolve(facts.platform);
        if (op == "arch") return call.responder.resolve(facts.arch);
        if (op == "version") return call.responder.resolve(facts.version);
        if (op == "type") return call.responder.resolve(facts.type);
        reject_unknown("os", op, call);
    });
}

json folder_or_null(const std::string& folder, const std::string& below = {}) {
    if (folder.empty()) return nullptr;
    return below.empty() ? json(folder) : json(folder + "/" + below);
}

void install_path(App& app, const PagePluginConfig& config) {
    app.register_plugin("path", [config](const std::string& op, CommandCall call) {
        const json& a = call.args;
        const UserFolders& f = config.folders;
        const std::string path = text_arg(a, "path").value_or("");
        if (op == "join") return call.responder.resolve(join_paths(text_list(a, "paths")));
        if (op == "resolve") {
            std::error_code ec;
            auto cwd = std::filesystem::current_path(ec);
            return call.responder.resolve(resolve_paths(text_list(a, "paths"), ec ? "/" : cwd));
        }
        if (op == "normalize") return call.responder.resolve(normalize_path(path));
        if (op == "dirname") return call.responder.resolve(dirname_of(path));
        if (op == "basename") return call.responder.resolve(basename_of(path, text_arg(a, "ext")));
        if (op == "extname") return call.responder.resolve(extname_of(path));
        if (op == "home_dir") return call.responder.resolve(folder_or_null(f.home));
        if (op == "app_config_dir" || op == "app_data_dir")
            return call.responder.resolve(folder_or_null(f.config_home, config.identifier));
        if (op == "app_log_dir")
            return call.responder.resolve(
                folder_or_null(f.config_home, config.identifier + "/logs"));
        if (op == "desktop_dir") return call.responder.resolve(folder_or_null(f.home, "Desktop"));
        if (op == "document_dir")
            return call.responder.resolve(folder_or_null(f.home, "Documents"));
        if (op == "download_dir")
            return call.responder.resolve(folder_or_null(f.home, "Downloads"));
        if (op == "picture_dir") return call.responder.resolve(folder_or_null(f.home, "Pictures"));
        if (op == "temp_dir") return call.responder.resolve(f.temp);
        reject_unknown("path", op, call);
    });
}

void install_app_facts(App& app, const PagePluginConfig& config) {
    app.register_plugin("app", [config](const std::string& op, CommandCall call) {
        if (op == "version") return call.responder.resolve(config.version);
        if (op == "name") return call.responder.resolve(config.name);
        reject_unknown("app", op, call);
    });
    app.register_plugin("cli", [config](const std::string& op, CommandCall call) {
        if (op == "matches")
            return call.responder.resolve(command_line_matches(config.command_line));
        reject_unknown("cli", op, call);
    });
}

// Restarts the installed program in place with this process's arguments. The instance lock is
// opened with O_CLOEXEC, so exec releases it before the new image starts and takes it afresh.
std::string relaunch(const PagePluginConfig& config) {
    std::vector<char*> argv;
    for (const auto& arg : config.command_line) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string program =
        config.executable.empty() ? std::string("/proc/self/exe") : config.executable.string();
    log::flush();
    ::execv(program.c_str(), argv.data());
    return "failed to relaunch: " + os_error_text(errno);
}

void install_process(App& app, const PagePluginConfig& config) {
    app.register_plugin("process", [config](const std::string& op, CommandCall call) {
        if (op == "exit") {
            int code = 0;
            if (call.args.is_object() && call.args.contains("code")) {
                const json& c = call.args["code"];
                if (!c.is_number_integer()) return reject_bad_arg(call, "code", "an integer");
                code = c.get<int>();
            }
            log::info("shell::page_plugins", "exit asked for by the page of " + call.window);
            exit_process(code);
        }
        if (op == "relaunch") {
            log::info("shell::page_plugins", "relaunch asked for by the page of " + call.window);
            return call.responder.reject(relaunch(config));
        }
        reject_unknown("process", op, call);
    });
}

void install_notification(App& app) {
    app.register_plugin("notification", [](const std::string& op, CommandCall call) {
        refuse_if_not_allowed("notification", op, call);
    });
}

}  // namespace

void install_core_page_plugins(App& app, const PagePluginConfig& config) {
    install_os(app);
    install_path(app, config);
    install_app_facts(app, config);
    install_process(app, config);
    install_fs_plugin(app, config.folders.home);
    install_notification(app);
}

}  // namespace shell::page_plugins
