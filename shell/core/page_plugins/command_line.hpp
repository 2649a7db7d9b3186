#pragma once
// The client's command line as the pages see it: one flag, "--hidden", long form only.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace shell::page_plugins {

// {args: {hidden: {value: bool, occurrences: n}}, subcommand: null}. Anything else on the
// line is not the pages' business and is left out.
nlohmann::json command_line_matches(const std::vector<std::string>& argv);

// This process's own arguments, read from /proc/self/cmdline (program first).
std::vector<std::string> own_command_line();

}  // namespace shell::page_plugins
