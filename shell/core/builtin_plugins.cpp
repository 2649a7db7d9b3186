#include "shell/core/builtin_plugins.hpp"

#include <cstdio>
#include <mutex>

#include "shell/core/exit.hpp"

namespace shell {

void install_event_plugin(App& app) {
    app.register_plugin("event", [&app](const std::string& op, CommandCall call) {
        if (op != "emit" || !call.args.is_object() || !call.args.contains("event") ||
            !call.args["event"].is_string()) {
            call.responder.reject("plugin:event|" + op + " needs an `event` name");
            return;
        }
        const std::string event = call.args["event"].get<std::string>();
        json payload = call.args.contains("payload") ? std::move(call.args["payload"]) : json();
        call.responder.resolve(nullptr);
        app.emit_all(event, payload);
    });
}

void install_test_plugin(App& app) {
    app.register_plugin("test", [&app](const std::string& op, CommandCall call) {
        if (op == "report") {
            static std::mutex out;
            const json value =
                call.args.is_object() && call.args.contains("value") ? call.args["value"] : json();
            const std::string line = "TEST " + call.window + " " +
                                     value.dump(-1, ' ', false, json::error_handler_t::replace) +
                                     "\n";
            {
                std::lock_guard lock(out);
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fflush(stdout);
            }
            call.responder.resolve(nullptr);
        } else if (op == "exit") {
            const int code = call.args.is_object() && call.args.contains("code") &&
                                     call.args["code"].is_number_integer()
                                 ? call.args["code"].get<int>()
                                 : 0;
            call.responder.resolve(nullptr);
            // Let the page see its answer if it can, then go.
            app.dispatcher().post([code] { exit_process(code); });
        } else {
            call.responder.reject("plugin:test|" + op + " is not a test operation");
        }
    });
}

}  // namespace shell
