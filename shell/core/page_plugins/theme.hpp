#pragma once
// Light or dark, from what the desktop tells GTK.
#include <string>

namespace shell::page_plugins {

// "dark" when the application prefers the dark variant, or the theme named by GTK_THEME
// ("Adwaita:dark") or by the desktop ("Adwaita-dark") is a dark one; else "light".
std::string theme_of(const std::string& theme_name, bool prefer_dark,
                     const std::string& gtk_theme_env);

}  // namespace shell::page_plugins
