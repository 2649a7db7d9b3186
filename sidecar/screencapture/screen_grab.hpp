#pragma once
// Reading what the screen shows: a rectangle of the root window in device pixels, over shared
// memory when the server offers it, else over the connection.
#include "display.hpp"
#include "image.hpp"

namespace screencapture {

// `area` must lie inside the root window. Parts of it that no monitor shows come back black,
// so a layout of monitors of different sizes never leaks stale framebuffer content.
// Throws Failure when the server refuses the grab.
Image grab_screen(Connection& connection, const Rect& area);

}  // namespace screencapture
