#include "shell/core/dialog_plugin.hpp"

#include <stdexcept>

#include "shell/core/dialogs.hpp"
#include "shell/core/utf8.hpp"

namespace shell {
namespace {

using nlohmann::json;

// A bad argument: its text becomes the call's rejection.
struct BadArgument : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::string text_member(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return {};
    if (!value->is_string()) throw BadArgument(std::string("`") + key + "` must be a text");
    return value->get<std::string>();
}

bool flag_member(const json& object, const char* key) {
    const json* value = member(object, key);
    if (!value) return false;
    if (!value->is_boolean()) throw BadArgument(std::string("`") + key + "` must be a boolean");
    return value->get<bool>();
}

std::vector<FileFilter> filters_member(const json& options) {
    std::vector<FileFilter> filters;
    const json* list = member(options, "filters");
    if (!list) return filters;
    if (!list->is_array()) throw BadArgument("`filters` must be a list");
    for (const auto& entry : *list) {
        FileFilter filter;
        filter.name = text_member(entry, "name");
        const json* extensions = member(entry, "extensions");
        if (extensions && !extensions->is_array())
            throw BadArgument("`extensions` of a filter must be a list of texts");
        if (extensions)
            for (const auto& extension : *extensions) {
                if (!extension.is_string())
                    throw BadArgument("`extensions` of a filter must be a list of texts");
                filter.extensions.push_back(extension.get<std::string>());
            }
        filters.push_back(std::move(filter));
    }
    return filters;
}

MessageKind kind_member(const json& args) {
    const auto kind = text_member(args, "kind");
    if (kind.empty() || kind == "info") return MessageKind::Info;
    if (kind == "warning" || kind == "warn") return MessageKind::Warning;
    if (kind == "error") return MessageKind::Error;
    throw BadArgument("`kind` must be \"info\", \"warning\" or \"error\", not \"" + kind + "\"");
}

MessageOptions message_options(const CommandCall& call) {
    MessageOptions options;
    options.owner = call.window;
    options.text = text_member(call.args, "message");
    options.title = text_member(call.args, "title");
    options.kind = kind_member(call.args);
    options.ok_label = text_member(call.args, "okLabel");
    options.cancel_label = text_member(call.args, "cancelLabel");
    return options;
}

const json& options_of(const CommandCall& call) {
    static const json none = json::object();
    const json* options = member(call.args, "options");
    if (options && !options->is_object()) throw BadArgument("`options` must be an object");
    return options ? *options : none;
}

json path_answer(const std::filesystem::path& path) {
    const auto text = path.string();
    return is_valid_utf8(text) ? json(text) : json(nullptr);
}

// The members open and save dialogs share; the dialog is owned by the calling window.
template <typename Options>
Options chooser_options(const CommandCall& call, const json& o) {
    Options options;
    options.owner = call.window;
    options.title = text_member(o, "title");
    options.default_path = text_member(o, "defaultPath");
    options.filters = filters_member(o);
    return options;
}

void open(Dialogs& dialogs, const CommandCall& call) {
    const json& o = options_of(call);
    auto options = chooser_options<OpenDialogOptions>(call, o);
    options.multiple = flag_member(o, "multiple");
    options.directory = flag_member(o, "directory");
    dialogs.open(options, [responder = call.responder, multiple = options.multiple](auto paths) {
        json chosen = json::array();
        for (const auto& path : paths)
            if (auto answer = path_answer(path); !answer.is_null()) chosen.push_back(answer);
        if (chosen.empty()) return responder.resolve(nullptr);
        responder.resolve(multiple ? chosen : chosen[0]);
    });
}

void save(Dialogs& dialogs, const CommandCall& call) {
    const auto options = chooser_options<SaveDialogOptions>(call, options_of(call));
    dialogs.save(options, [responder = call.responder](auto path) {
        responder.resolve(path ? path_answer(*path) : json(nullptr));
    });
}

void handle(App& app, const std::string& op, const CommandCall& call) {
    auto dialogs = app.try_state<Dialogs>();
    if (!dialogs) return call.responder.reject("native dialogs are not available");
    try {
        if (op == "open") return open(*dialogs, call);
        if (op == "save") return save(*dialogs, call);
        if (op == "message")
            return dialogs->message(message_options(call),
                                    [responder = call.responder] { responder.resolve(nullptr); });
        if (op == "ask" || op == "confirm") {
            const auto buttons = op == "ask" ? QuestionButtons::YesNo : QuestionButtons::OkCancel;
            return dialogs->ask(message_options(call), buttons,
                                [responder = call.responder](bool yes) { responder.resolve(yes); });
        }
        call.responder.reject("plugin:dialog|" + op + " is not a dialog operation");
    } catch (const BadArgument& e) {
        call.responder.reject("invalid args for plugin:dialog|" + op + ": " + e.what());
    }
}

}  // namespace

void register_dialog_plugin(App& app) {
    app.register_plugin("dialog", [&app](const std::string& op, CommandCall call) {
        // Dialogs belong to the main loop; the bridge delivers calls there already.
        if (app.dispatcher().on_main_thread()) return handle(app, op, call);
        app.dispatcher().post([&app, op, call = std::move(call)] { handle(app, op, call); });
    });
}

}  // namespace shell
