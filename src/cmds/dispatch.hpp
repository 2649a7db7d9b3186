#pragma once
// The command bridge's native end: every page call that is not addressed to the shell comes
// here by name and is answered exactly once.
#include <nlohmann/json.hpp>
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"

namespace vostrel::cmds {

void dispatch_command(shell::App& app, shell::CommandCall call);

// The names of the commands, in the order of the table (exposed for tests).
const std::vector<std::string>& command_names();

// One argument, read from the call's object of named arguments; the error is the whole
// rejection text.
shell::Result<std::string> text_arg(const std::string& command, const nlohmann::json& args,
                                    const std::string& key);
shell::Result<bool> bool_arg(const std::string& command, const nlohmann::json& args,
                             const std::string& key);

// How the JSON reader describes a value that has the wrong type ("null", "boolean `true`").
std::string describe_json_value(const nlohmann::json& value);

}  // namespace vostrel::cmds
