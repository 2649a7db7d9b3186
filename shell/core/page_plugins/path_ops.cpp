#include "shell/core/page_plugins/path_ops.hpp"

#include <cstdlib>

namespace fs = std::filesystem;

namespace shell::page_plugins {

namespace {

std::string without_trailing_separator(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::string normalize_path(const std::string& path) {
    if (path.empty()) return ".";
    auto text = fs::path(path).lexically_normal().string();
    return text.empty() ? "." : without_trailing_separator(text);
}

std::string join_paths(const std::vector<std::string>& parts) {
    // Textual, as pages expect: a later absolute part does not start the path over.
    std::string text;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += '/';
        text += part;
    }
    return normalize_path(text);
}

std::string resolve_paths(const std::vector<std::string>& parts, const fs::path& cwd) {
    fs::path out = cwd;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        out /= part;  // an absolute part starts over, as in a shell's cd
    }
    return normalize_path(out.string());
}

std::string dirname_of(const std::string& path) {
    const std::string text = without_trailing_separator(path);
    const auto slash = text.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return without_trailing_separator(text.substr(0, slash));
}

std::string basename_of(const std::string& path, const std::optional<std::string>& ext) {
    const std::string text = without_trailing_separator(path);
    const auto slash = text.rfind('/');
    std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    if (ext && !ext->empty() && base.size() > ext->size() && base.ends_with(*ext))
        base.resize(base.size() - ext->size());
    return base;
}

std::string extname_of(const std::string& path) {
    const std::string base = basename_of(path, std::nullopt);
    const auto dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return base.substr(dot + 1);
}

UserFolders user_folders_from_env() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    UserFolders f;
    f.home = env("HOME");
    f.config_home = env("XDG_CONFIG_HOME");
    if (f.config_home.empty() && !f.home.empty()) f.config_home = f.home + "/.config";
    f.data_home = env("XDG_DATA_HOME");
    if (f.data_home.empty() && !f.home.empty()) f.data_home = f.home + "/.local/share";
    f.temp = env("TMPDIR");
    if (f.temp.empty()) f.temp = "/tmp";
    return f;
}

}  // namespace shell::page_plugins
