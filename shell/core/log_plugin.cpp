#include "shell/core/log_plugin.hpp"

#include "shell/core/log.hpp"

namespace shell {

void install_log_plugin(App& app) {
    app.register_plugin("log", [](const std::string& op, CommandCall call) {
        const json& args = call.args;
        if (op != "log") {
            call.responder.reject("plugin:log|" + op + " is not an operation of the log");
            return;
        }
        if (!args.is_object() || !args.contains("level") || !args["level"].is_number_integer()) {
            call.responder.reject("plugin:log|log needs a `level` from 1 to 5");
            return;
        }
        const auto level = log::parse_level(args["level"].get<int>());
        if (!level) {
            call.responder.reject("unknown log level " + args["level"].dump());
            return;
        }
        const std::string message =
            args.contains("message") && args["message"].is_string()
                ? args["message"].get<std::string>()
                : (args.contains("message") ? args["message"].dump() : std::string());
        const std::string target = args.contains("location") && args["location"].is_string() &&
                                           !args["location"].get<std::string>().empty()
                                       ? args["location"].get<std::string>()
                                       : "webview";
        log::write(*level, target, message);
        call.responder.resolve(nullptr);
    });
}

}  // namespace shell
