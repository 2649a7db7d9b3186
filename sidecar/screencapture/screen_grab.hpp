#pragma once
// Reading what the screen shows: a rectangle of the root window in device pixels, over shared
// memory when the server offers it, else over the connection.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <vector>

#include "display.hpp"
#include "image.hpp"
#include "pixels.hpp"

namespace screencapture {

// The screen as read, in the server's own pixel layout: it goes back to the server as it is
// (the frozen picture of "general" mode), and only the selected part is ever turned into RGB.
class ScreenPixels {
  public:
    // `area` must lie inside the root window. Throws Failure when the server refuses.
    ScreenPixels(Connection& connection, const Rect& area);
    ~ScreenPixels();
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

    // Makes the parts no monitor shows black, so a layout of monitors of different sizes never
    // leaks stale framebuffer content.
    void black_outside_monitors();
    // Halves every channel: the dimmed surroundings of the selection.
    void halve();
    // Puts the whole picture on `target` at (0, 0); returns once the server has it.
    void put(Drawable target, GC gc);
    Image to_rgb() const { return screencapture::to_rgb(*m_image); }

  private:
    bool grab_shared();
    void grab_plain();

    Connection& m_connection;
    Rect m_area;
    XImagePtr m_image;
    XShmSegmentInfo m_shm{};
    bool m_shared = false;
};

// The pixels of `area` of the root window as RGB, black where no monitor shows.
Image grab_screen(Connection& connection, const Rect& area);

// The pixels of `area` of a drawable of ours (the frozen picture) as RGB.
Image read_drawable(Connection& connection, Drawable source, const Rect& area);

}  // namespace screencapture
