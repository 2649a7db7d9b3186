#include "src/states/states.hpp"

namespace vostrel {

std::shared_ptr<GlobalState> make_global_state() {
    return std::make_shared<GlobalState>(
        TextMap{{"capturing", "false"}, {"processing", "false"}, {"capture_mode", "general"}});
}

namespace {
void put(shell::App& app, const char* key, std::string value) {
    with_global_state(app, [&](TextMap& m) { m[key] = std::move(value); });
}
bool is_exactly(shell::App& app, const char* key, const char* text) {
    return with_global_state(app, [&](TextMap& m) {
        auto it = m.find(key);
        return it != m.end() && it->second == text;
    });
}
}  // namespace

void set_capture_mode(shell::App& app, std::string mode) {
    put(app, "capture_mode", std::move(mode));
}

std::string get_capture_mode(shell::App& app) {
    return with_global_state(app, [](TextMap& m) { return m.at("capture_mode"); });
}

void clear_processing(shell::App& app) {
    put(app, "processing", "false");
}

bool begin_processing(shell::App& app) {
    return with_global_state(app, [](TextMap& m) {
        auto& slot = m["processing"];
        bool was = slot == "true";
        slot = "true";
        return was;
    });
}

bool is_not_processing(shell::App& app) {
    return is_exactly(app, "processing", "false");
}
void clear_capturing(shell::App& app) {
    put(app, "capturing", "false");
}
void begin_capturing(shell::App& app) {
    put(app, "capturing", "true");
}
bool is_not_capturing(shell::App& app) {
    return is_exactly(app, "capturing", "false");
}

TextMap device_info_snapshot(shell::App& app) {
    return with_device_state(app, [](TextMap& m) { return m; });
}

void merge_device_info(shell::App& app, TextMap entries) {
    with_device_state(app, [&](TextMap& m) {
        for (auto& [k, v] : entries) m.insert_or_assign(k, std::move(v));
    });
}

std::optional<std::string> g_read(GlobalState& state, const std::string& key) {
    return state.with([&](TextMap& m) -> std::optional<std::string> {
        auto it = m.find(key);
        if (it == m.end()) return std::nullopt;
        return it->second;
    });
}

void g_insert(GlobalState& state, std::string key, std::string value) {
    state.with([&](TextMap& m) { m.insert_or_assign(std::move(key), std::move(value)); });
}

}  // namespace vostrel
