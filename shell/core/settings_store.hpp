#pragma once
// The settings store: one JSON object on one file, laid over registered defaults. Pages read
// and write it through "plugin:store|..."; every change is announced as "store://change".
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"

namespace shell {

class SettingsStore {
  public:
    // `name` is the store's path as the pages name it ("settings.json"); `file` where it lives.
    SettingsStore(std::string name, std::filesystem::path file);

    const std::string& name() const { return m_name; }
    const std::filesystem::path& file() const { return m_file; }

    // Registers a default: it becomes the key's current value too. Order is kept.
    void add_default(const std::string& key, nlohmann::json value);

    // Lays the file over the current values. A file that is missing is no error; one that
    // cannot be loaded is kept aside as "<file>.bad" so that no later save destroys it.
    // Answers the warning to log, if any.
    std::optional<std::string> load();

    nlohmann::json get(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);
    nlohmann::ordered_json snapshot() const;
    Result<void> save() const;

  private:
    std::string m_name;
    std::filesystem::path m_file;
    mutable std::mutex m_mutex;
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
};

// Registers "plugin:store|get/set/save". A call naming another store is refused with
// `Store "<path>" not found`. Each set emits "store://change" {path, key, value} to every
// window and to native listeners, on the worker that carries out the set.
void install_store_plugin(App& app, std::shared_ptr<SettingsStore> store);

}  // namespace shell
