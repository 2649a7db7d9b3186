/*
 * Exposes the updater to the app as the "updater" plugin, turning each Result into a resolve or a
 * reject. The registered handler shares ownership of the Updater, keeping it alive while the
 * handler exists.
 */
#include "shell/core/updater/updater_plugin.hpp"

namespace shell::updater {

void install_updater_plugin(App& app, std::shared_ptr<Updater> updater) {
    app.register_plugin("updater", [updater](const std::string& op, CommandCall call) {
        // Copied into the callbacks because the answer may come after this handler has returned.
        const Responder responder = call.responder;
        if (op == "check") {
            updater->check([responder](Result<nlohmann::json> answer) {
                if (answer)
                    responder.resolve(std::move(answer.value()));
                else
                    responder.reject(answer.error());
            });
        } else if (op == "download_and_install") {
            updater->download_and_install([responder](Result<void> done) {
                if (done)
                    responder.resolve(nullptr);
                else
                    responder.reject(done.error());
            });
        } else {
            // An unknown operation is rejected so that its caller still gets an answer.
            responder.reject("plugin:updater|" + op + " not found");
        }
    });
}

}  // namespace shell::updater
