#pragma once
// Path operations for the pages, by the rules of this system (POSIX paths), and the user's
// folders (XDG).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell::page_plugins {

std::string join_paths(const std::vector<std::string>& parts);
// Like join, then made absolute against `cwd` and normalised.
std::string resolve_paths(const std::vector<std::string>& parts, const std::filesystem::path& cwd);
std::string normalize_path(const std::string& path);
std::string dirname_of(const std::string& path);
// The last part; `ext` is removed from its end when it matches.
std::string basename_of(const std::string& path, const std::optional<std::string>& ext);
// The extension without its dot ("png"), or "" when there is none.
std::string extname_of(const std::string& path);

// What the environment says the user's folders are. Empty entries are not known.
struct UserFolders {
    std::string home;
    std::string config_home;  // $XDG_CONFIG_HOME or ~/.config
    std::string data_home;    // $XDG_DATA_HOME or ~/.local/share
    std::string temp;         // $TMPDIR or /tmp
};
UserFolders user_folders_from_env();

}  // namespace shell::page_plugins
