#include "shell/core/page_plugins/theme.hpp"

#include <algorithm>
#include <cctype>

namespace shell::page_plugins {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool names_dark(const std::string& name) {
    const std::string n = lower(name);
    return n.ends_with(":dark") || n.ends_with("-dark") || n.ends_with("_dark");
}

}  // namespace

std::string theme_of(const std::string& theme_name, bool prefer_dark,
                     const std::string& gtk_theme_env) {
    // GTK_THEME overrides the desktop's theme for this process, so it decides when set.
    if (!gtk_theme_env.empty()) return names_dark(gtk_theme_env) || prefer_dark ? "dark" : "light";
    return prefer_dark || names_dark(theme_name) ? "dark" : "light";
}

}  // namespace shell::page_plugins
