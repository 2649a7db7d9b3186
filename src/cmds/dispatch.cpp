#include "src/cmds/dispatch.hpp"

#include <functional>
#include <map>

#include "src/cmds/bodies.hpp"
#include "src/states/states.hpp"

namespace vostrel::cmds {
namespace {

using nlohmann::json;
using shell::CommandCall;

std::string invalid_args(const std::string& key, const std::string& command,
                         const std::string& detail) {
    return "invalid args `" + key + "` for command `" + command + "`: " + detail;
}

// Looks the key up; the error is the whole rejection text.
shell::Result<const json*> member(const std::string& command, const json& args,
                                  const std::string& key) {
    if (!args.is_object() || !args.contains(key)) {
        return shell::make_error(
            invalid_args(key, command, "command " + command + " missing required key " + key));
    }
    return &args.at(key);
}

void answer(const shell::Responder& responder, const Answer& result) {
    if (result) {
        responder.resolve(result.value());
    } else {
        responder.reject(result.error());
    }
}

// A task body: extracts its arguments, runs, answers. A failed extraction answers itself.
using Body = std::function<void(App&, CommandCall&)>;

template <typename... Keys>
Body text_body(std::function<Answer(App&, const std::vector<std::string>&)> run, Keys... keys) {
    std::vector<std::string> names{keys...};
    return [run, names](App& app, CommandCall& call) {
        std::vector<std::string> values;
        for (const auto& key : names) {
            auto value = text_arg(call.cmd, call.args, key);
            if (!value) {
                call.responder.reject(value.error());
                return;
            }
            values.push_back(std::move(value).value());
        }
        answer(call.responder, run(app, values));
    };
}

const std::map<std::string, Body>& task_bodies() {
    static const std::map<std::string, Body> bodies = {
        {"show_window",
         text_body([](App& a, const auto& v) { return run_show_window(a, v[0]); }, "label")},
        {"set_tray_icon",
         [](App& app, CommandCall& call) {
             auto flag = bool_arg(call.cmd, call.args, "isProcessing");
             if (!flag) return call.responder.reject(flag.error());
             answer(call.responder, run_set_tray_icon(app, flag.value()));
         }},
        {"update_tray_locale",
         text_body([](App& a, const auto& v) { return run_update_tray_locale(a, v[0]); },
                   "locale")},
        {"set_capture_shortcut",
         text_body([](App& a, const auto& v) { return run_set_capture_shortcut(a, v[0]); },
                   "shortcut")},
        {"set_toggle_window_visible_shortcut",
         text_body(
             [](App& a, const auto& v) {
                 return run_set_toggle_window_visible_shortcut(a, v[0], v[1]);
             },
             "label", "shortcut")},
        {"make_signature",
         text_body([](App& a, const auto& v) { return run_make_signature(a, v[0]); }, "json")},
        {"show_login_window",
         text_body([](App& a, const auto& v) { return run_show_login_window(a, v[0], v[1]); },
                   "section", "service")},
        {"local_ocr", text_body([](App& a, const auto& v) { return run_local_ocr(a, v[0], v[1]); },
                                "lang", "dataurl")},
        {"save_file_b64",
         text_body([](App& a, const auto& v) { return run_save_file_b64(a, v[0], v[1]); }, "file",
                   "b64")},
        {"read_file_string",
         text_body([](App& a, const auto& v) { return run_read_file_string(a, v[0]); }, "file")},
        {"read_file_dataurl",
         text_body([](App& a, const auto& v) { return run_read_file_dataurl(a, v[0]); }, "file")},
    };
    return bodies;
}

}  // namespace

const std::vector<std::string>& command_names() {
    static const std::vector<std::string> names = {"g_read",
                                                   "g_insert",
                                                   "show_window",
                                                   "set_tray_icon",
                                                   "update_tray_locale",
                                                   "set_capture_shortcut",
                                                   "set_toggle_window_visible_shortcut",
                                                   "make_signature",
                                                   "show_login_window",
                                                   "local_ocr",
                                                   "save_file_b64",
                                                   "read_file_string",
                                                   "read_file_dataurl"};
    return names;
}

std::string describe_json_value(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "boolean `" + value.dump() + "`";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case json::value_t::number_float:
            return "floating point `" + value.dump() + "`";
        case json::value_t::string:
            return "string " + value.dump();
        case json::value_t::array:
            return "sequence";
        case json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

shell::Result<std::string> text_arg(const std::string& command, const json& args,
                                    const std::string& key) {
    auto found = member(command, args, key);
    if (!found) return shell::make_error(found.error());
    const json& value = *found.value();
    if (!value.is_string()) {
        return shell::make_error(invalid_args(
            key, command, "invalid type: " + describe_json_value(value) + ", expected a string"));
    }
    return value.get<std::string>();
}

shell::Result<bool> bool_arg(const std::string& command, const json& args, const std::string& key) {
    auto found = member(command, args, key);
    if (!found) return shell::make_error(found.error());
    const json& value = *found.value();
    if (!value.is_boolean()) {
        return shell::make_error(invalid_args(
            key, command, "invalid type: " + describe_json_value(value) + ", expected a boolean"));
    }
    return value.get<bool>();
}

void dispatch_command(App& app, CommandCall call) {
    if (call.cmd == "g_read") {
        auto key = text_arg(call.cmd, call.args, "key");
        if (!key) return call.responder.reject(key.error());
        auto value = g_read(app.state<GlobalState>(), key.value());
        call.responder.resolve(value ? json(*value) : json());
        return;
    }
    if (call.cmd == "g_insert") {
        auto key = text_arg(call.cmd, call.args, "key");
        if (!key) return call.responder.reject(key.error());
        auto value = text_arg(call.cmd, call.args, "value");
        if (!value) return call.responder.reject(value.error());
        g_insert(app.state<GlobalState>(), key.value(), value.value());
        call.responder.resolve(nullptr);
        return;
    }
    const auto& bodies = task_bodies();
    auto it = bodies.find(call.cmd);
    if (it == bodies.end()) {
        call.responder.reject("command " + call.cmd + " not found");
        return;
    }
    const Body& body = it->second;
    app.spawn_call(std::move(call), [&app, &body](CommandCall& c) { body(app, c); });
}

}  // namespace vostrel::cmds
