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
    // Reads `area` of a drawable of ours (the frozen picture) in place of what is held, into
    // the same shared memory when there is some. Throws Failure.
    void read_back(Drawable source, const Rect& area);
    // What is held, for the encoder (see rows_to_encode).
    PixelRows rows(Image& converted) const { return rows_to_encode(*m_image, converted); }

  private:
    bool grab_shared();
    void grab_plain();
    bool read_back_shared(Drawable source, const Rect& area);
    // Whether the pixels held are those of the shared segment (not malloc'ed: XDestroyImage
    // must not free them).
    bool in_segment() const { return m_shared && m_image && m_image->data == m_shm.shmaddr; }

    Connection& m_connection;
    Rect m_area;
    XImagePtr m_image;
    XShmSegmentInfo m_shm{};
    std::size_t m_shm_size = 0;
    bool m_shared = false;
};

}  // namespace screencapture
