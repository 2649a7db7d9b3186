#include "shell/core/shortcuts_plugin.hpp"

#include "shell/core/shortcuts.hpp"

namespace shell {
namespace {

void answer(const Responder& responder, const Result<void>& result) {
    if (result)
        responder.resolve(nullptr);
    else
        responder.reject(result.error());
}

}  // namespace

void install_global_shortcut_plugin(App& app) {
    app.register_plugin("globalShortcut", [&app](const std::string& op, CommandCall call) {
        // Registration waits for the main loop, so it must not run there.
        app.spawn_call(std::move(call), [&app, op](CommandCall& c) {
            auto shortcuts = app.try_state<Shortcuts>();
            if (!shortcuts) {
                c.responder.reject("global shortcuts are not available on this display");
                return;
            }
            if (op == "unregister_all") {
                answer(c.responder, shortcuts->unregister_all());
                return;
            }
            if (op != "register" && op != "unregister" && op != "is_registered") {
                c.responder.reject("plugin:globalShortcut|" + op +
                                   " is not an operation of the plugin");
                return;
            }
            const json& args = c.args;
            if (!args.is_object() || !args.contains("shortcut") || !args["shortcut"].is_string()) {
                c.responder.reject("plugin:globalShortcut|" + op + " needs a text `shortcut`");
                return;
            }
            const std::string text = args["shortcut"].get<std::string>();
            if (op == "register") {
                const std::string window = c.window;
                answer(c.responder, shortcuts->register_shortcut(text, [&app, window, text] {
                    app.emit_to(window, kShortcutPressedEvent, json{{"shortcut", text}});
                }));
            } else if (op == "unregister") {
                answer(c.responder, shortcuts->unregister(text));
            } else {
                auto registered = shortcuts->is_registered(text);
                if (registered)
                    c.responder.resolve(registered.value());
                else
                    c.responder.reject(registered.error());
            }
        });
    });
}

}  // namespace shell
