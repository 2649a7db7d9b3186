#pragma once
// Device facts and identities for DeviceState.
#include <string>

#include "common/result.hpp"
#include "shell/core/app.hpp"
#include "src/states/state_map.hpp"

namespace vostrel {

// The eleven device facts (hw_model, os_type, ... mac_address), every value trimmed. Never
// fails: a fact that cannot be read gets its fallback.
TextMap get_device_info();
// device_id, derived from /etc/machine-id without exposing it; an error when no machine id
// can be read (start-up stops then).
shell::Result<std::string> read_device_id();
// The installation identifier kept in "appid" (trimmed); created on first use. An error when
// the clock stands before 1970 or the file cannot be written.
shell::Result<std::string> get_appid(shell::App& app);

}  // namespace vostrel
