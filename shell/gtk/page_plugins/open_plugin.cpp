// "plugin:shell|open": pages may hand web addresses to the desktop's default browser, and
// nothing else: no files, no other schemes, no programs.
#include <gio/gio.h>

#include "shell/core/log.hpp"
#include "shell/core/page_plugins/open_address.hpp"
#include "shell/core/page_plugins/page_plugins.hpp"
#include "shell/gtk/page_plugins/page_plugins.hpp"

namespace shell::gtk::page_plugins {

using shell::page_plugins::reject_bad_arg;
using shell::page_plugins::reject_unknown;
using shell::page_plugins::text_arg;

void install_open_plugin(App& app) {
    app.register_plugin("shell", [&app](const std::string& op, CommandCall call) {
        if (op != "open") return reject_unknown("shell", op, call);
        const auto path = text_arg(call.args, "path");
        if (!path) return reject_bad_arg(call, "path", "a text");
        auto address = shell::page_plugins::openable_address(*path);
        if (!address) return call.responder.reject(address.error());
        app.dispatcher().post([call = std::move(call), url = address.value()] {
            GError* error = nullptr;
            if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
                std::string text = std::string("failed to open the address: ") +
                                   (error ? error->message : "no handler");
                if (error) g_error_free(error);
                log::warn("shell::gtk::page_plugins", text);
                return call.responder.reject(text);
            }
            call.responder.resolve(nullptr);
        });
    });
}

}  // namespace shell::gtk::page_plugins
