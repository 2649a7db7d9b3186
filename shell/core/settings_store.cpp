#include "shell/core/settings_store.hpp"

#include <system_error>

#include "shell/core/files.hpp"
#include "shell/core/log.hpp"
#include "shell/core/utf8.hpp"

namespace shell {
namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

SettingsStore::SettingsStore(std::string name, fs::path file)
    : m_name(std::move(name)), m_file(std::move(file)) {}

void SettingsStore::add_default(const std::string& key, json value) {
    std::lock_guard lock(m_mutex);
    m_values[key] = std::move(value);
}

std::optional<std::string> SettingsStore::load() {
    std::error_code ec;
    if (!fs::exists(m_file, ec)) {
        return "failed to load store " + m_file.string() +
               ": file not found; the default values are used";
    }
    FileRead read = read_whole_file(m_file.string());
    std::string problem = read.ok() ? std::string() : os_error_text(read.error_number);
    const std::string& text = read.bytes;
    ordered_json parsed;
    if (problem.empty()) {
        parsed = ordered_json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            problem = "not valid JSON";
        } else if (!parsed.is_object()) {
            problem = "not a JSON object";
        }
    }
    if (!problem.empty()) {
        // Keep the damaged file: the next save would otherwise replace it with defaults.
        fs::path bad = m_file;
        bad += ".bad";
        fs::rename(m_file, bad, ec);
        return "failed to load store " + m_file.string() + ": " + problem +
               "; the default values are used" +
               (ec ? "" : " and the file was kept as " + bad.string());
    }
    std::lock_guard lock(m_mutex);
    for (auto& [key, value] : parsed.items()) m_values[key] = value;
    return std::nullopt;
}

json SettingsStore::get(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? json() : json(*it);
}

void SettingsStore::set(const std::string& key, json value) {
    std::lock_guard lock(m_mutex);
    m_values[key] = ordered_json(value);
}

ordered_json SettingsStore::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

Result<void> SettingsStore::save() const {
    const std::string text = snapshot().dump();
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    return write_file_atomic(m_file, text);
}

void install_store_plugin(App& app, std::shared_ptr<SettingsStore> store) {
    app.register_plugin("store", [&app, store](const std::string& op, CommandCall call) {
        app.spawn_call(std::move(call), [&app, store, op](CommandCall& c) {
            const json& args = c.args;
            if (args.is_object() && args.contains("path")) {
                const json& path = args["path"];
                const std::string named = path.is_string() ? path.get<std::string>() : path.dump();
                if (named != store->name()) {
                    c.responder.reject("Store \"" + named + "\" not found");
                    return;
                }
            }
            auto key_of = [&]() -> std::optional<std::string> {
                if (!args.is_object() || !args.contains("key") || !args["key"].is_string()) {
                    c.responder.reject("plugin:store|" + op + " needs a text `key`");
                    return std::nullopt;
                }
                return args["key"].get<std::string>();
            };
            if (op == "get") {
                if (auto key = key_of()) c.responder.resolve(store->get(*key));
            } else if (op == "set") {
                auto key = key_of();
                if (!key) return;
                json value = args.contains("value") ? args["value"] : json();
                store->set(*key, value);
                app.emit_all("store://change",
                             json{{"path", store->name()}, {"key", *key}, {"value", value}});
                c.responder.resolve(nullptr);
            } else if (op == "save") {
                auto saved = store->save();
                if (saved) {
                    c.responder.resolve(nullptr);
                } else {
                    log::error("shell::store",
                               "cannot save " + store->file().string() + ": " + saved.error());
                    c.responder.reject(saved.error());
                }
            } else {
                c.responder.reject("plugin:store|" + op + " is not an operation of the store");
            }
        });
    });
}

}  // namespace shell
