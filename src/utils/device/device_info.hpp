#pragma once
// Device facts and identities for DeviceState.
#include <string>

#include "shell/core/app.hpp"
#include "shell/core/result.hpp"
#include "src/states/state_map.hpp"

namespace vostrel {

// The eleven device facts (hw_model, os_type, ... mac_address).
TextMap get_device_info();
// device_id, derived from the machine id without exposing it.
shell::Result<std::string> read_device_id();
// The installation identifier kept in "appid"; created on first use.
shell::Result<std::string> get_appid(shell::App& app);

}  // namespace vostrel
