#pragma once
// The page-side HTTP facility ("plugin:http|fetch"), served natively so that pages reach the
// remote service and the engines without the web view's own network rules.
#include "shell/core/app.hpp"

namespace shell {

void install_http_plugin(App& app);

}  // namespace shell
