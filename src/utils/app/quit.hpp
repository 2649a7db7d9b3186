#pragma once
// The tray's quit road: window states saved, what asked to be told ended (companion
// programs, the tray icon), the log flushed, exit code 0. The settings are not saved here:
// a change a page has not saved is lost on this road.
#include <functional>

#include "shell/core/app.hpp"

namespace vostrel {

// Registers something to do on the quit road, before the process ends (any thread).
void on_quit(shell::App& app, std::function<void()> task);

// Main loop. Does not return.
[[noreturn]] void quit_application(shell::App& app);

}  // namespace vostrel
