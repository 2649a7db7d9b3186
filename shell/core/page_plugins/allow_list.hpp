#pragma once
// What pages may not do through the shell, whatever they send: test for files, list folders,
// copy, rename or remove files, create or remove folders, show notifications, read the
// clipboard's text. Such a call is refused with one text and has no effect.
#include <string>

namespace shell::page_plugins {

bool is_refused(const std::string& plugin, const std::string& op);

// "plugin:fs|exists is not on the allow-list of this application"
std::string refusal_text(const std::string& plugin, const std::string& op);

}  // namespace shell::page_plugins
