#pragma once
// The page-side facilities that need no display: os, path, app, cli, process, fs, and the
// refused notification facility. The GTK half (window, clipboard, open) is installed by
// shell/gtk.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/app.hpp"
#include "shell/core/page_plugins/path_ops.hpp"

namespace shell::page_plugins {

struct PagePluginConfig {
    std::string name;        // the product name
    std::string version;     // the application version
    std::string identifier;  // names the application's folders
    UserFolders folders;
    std::vector<std::string> command_line;  // argv, program first
    // The program as it was started. A relaunch runs what this path names then, which after
    // an update is the new version (the running image may have been moved aside).
    std::filesystem::path executable;
};

// The configuration from the build's values and this process's environment.
PagePluginConfig config_from_process(std::string name, std::string version, std::string identifier);

void install_core_page_plugins(App& app, const PagePluginConfig& config);

// Shared by every page plugin: a text member of the arguments, if present.
std::optional<std::string> text_arg(const nlohmann::json& args, const char* key);
void reject_bad_arg(const CommandCall& call, const char* key, const char* expected);
// Refuses the call when the allow-list forbids it; true when it did.
bool refuse_if_not_allowed(const std::string& plugin, const std::string& op,
                           const CommandCall& call);
void reject_unknown(const std::string& plugin, const std::string& op, const CommandCall& call);

}  // namespace shell::page_plugins
