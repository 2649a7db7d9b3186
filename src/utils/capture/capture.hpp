#pragma once
// Screenshots: the companion program "screencapture" lets the user select a region and prints
// each image as a Base64 PNG line; every line goes to the quick window as "vostrel://screenshot".
// Only one capture starts at a time (the `capturing` flag of GlobalState).
#include "shell/core/app.hpp"
#include "src/utils/companion/events.hpp"

namespace vostrel {

inline constexpr const char* capture_program = "screencapture";
inline constexpr const char* screenshot_event = "vostrel://screenshot";
inline constexpr const char* capture_log_target = "app::utils::capture";

// Starts the companion with "-mode" and the current capture mode unless a capture is under way,
// and hands its output to watch_capture_output on a worker. Main loop (tray item, capture
// shortcut); returns at once. A program that cannot be started is logged, never shown.
void start_capture(shell::App& app);

// Follows one run until its stream ends: each output line becomes a screenshot event, the
// first error-output line, failure or the end releases the guard, and an end with a code
// other than 0 shows "Failed to capture a screenshot".
void watch_capture_output(companion::EventStream events, shell::App& app);

}  // namespace vostrel
