#pragma once
#include "shell/core/app.hpp"

namespace shell {

// "plugin:log|log" {level 1..5, message, location?}: the pages' lines go to the same file
// under the same level, with the target "webview" unless the page names a location.
void install_log_plugin(App& app);

}  // namespace shell
