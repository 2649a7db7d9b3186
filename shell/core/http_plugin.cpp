// "plugin:http|fetch": arguments are read on a worker, the transfer runs on the HTTP client's
// own thread, and the answer (Base64 of the body) is built on a worker again, so neither the
// main loop nor the network thread does heavy work.
#include "shell/core/http_plugin.hpp"

#include <memory>

#include "shell/core/http_client.hpp"
#include "shell/core/http_request.hpp"

namespace shell {

void install_http_plugin(App& app) {
    auto client = std::make_shared<HttpClient>();
    app.register_plugin("http", [&app, client](const std::string& op, CommandCall call) {
        if (op != "fetch") {
            call.responder.reject("plugin:http|" + op + " not found");
            return;
        }
        app.spawn_call(std::move(call), [&app, client](CommandCall& call) {
            auto request = parse_fetch_args(call.args);
            if (!request) {
                call.responder.reject(request.error());
                return;
            }
            client->start(std::move(request.value()), [&app, responder = call.responder](
                                                          Result<HttpResponse> result) {
                if (!result) {
                    responder.reject(result.error());
                    return;
                }
                app.workers().submit([responder, response = std::move(result.value())] {
                    responder.resolve(fetch_answer(response));
                });
            });
        });
    });
}

}  // namespace shell
