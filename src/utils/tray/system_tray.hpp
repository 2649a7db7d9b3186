#pragma once
// The tray icon with its localised menu, and what its items do.
#include <string>

#include "shell/core/app.hpp"

namespace vostrel {

// Builds the tray in the language stored in the settings text.
void build_system_tray(shell::App& app, const std::string& settings_text);

}  // namespace vostrel
