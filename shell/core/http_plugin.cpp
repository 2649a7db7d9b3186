// Placeholder until the HTTP client lands: every fetch is answered, never left pending.
#include "shell/core/http_plugin.hpp"

namespace shell {

void install_http_plugin(App& app) {
    app.register_plugin("http", [](const std::string& op, CommandCall call) {
        call.responder.reject("plugin:http|" + op + " is not available in this build");
    });
}

}  // namespace shell
