#pragma once
// The two tray items (and the capture shortcut) that start work owned by the capture and
// file-choosing helpers. Main loop.
#include "shell/core/app.hpp"

namespace vostrel {

// Starts a screenshot unless one is under way.
void tray_start_capture(shell::App& app);
// Shows the quick window and opens the image-file dialog over it; returns at once.
void tray_choose_file(shell::App& app);

}  // namespace vostrel
