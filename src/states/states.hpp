#pragma once
// Access to the two shared maps through the application, and the operations built on them.
#include <memory>
#include <optional>
#include <string>

#include "shell/core/app.hpp"
#include "src/states/state_map.hpp"

namespace vostrel {

std::shared_ptr<GlobalState> make_global_state();

template <typename F>
auto with_global_state(shell::App& app, F&& operation) {
    return app.state<GlobalState>().with(std::forward<F>(operation));
}

template <typename F>
auto with_device_state(shell::App& app, F&& operation) {
    return app.state<DeviceState>().with(std::forward<F>(operation));
}

void set_capture_mode(shell::App& app, std::string mode);
std::string get_capture_mode(shell::App& app);
void clear_processing(shell::App& app);
// True when `processing` already was exactly "true".
bool begin_processing(shell::App& app);
bool is_not_processing(shell::App& app);
void clear_capturing(shell::App& app);
void begin_capturing(shell::App& app);
bool is_not_capturing(shell::App& app);

TextMap device_info_snapshot(shell::App& app);
void merge_device_info(shell::App& app, TextMap entries);

std::optional<std::string> g_read(GlobalState& state, const std::string& key);
void g_insert(GlobalState& state, std::string key, std::string value);

}  // namespace vostrel
