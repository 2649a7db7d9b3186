#pragma once
// "general" mode: the screen as it was when the capture began, shown full screen over every
// monitor; outside the selection it is dimmed, the selection itself shows at full brightness
// with a frame and its size.
#include <X11/Xlib.h>

#include "display.hpp"
#include "image.hpp"
#include "screen_grab.hpp"
#include "selection.hpp"
#include "size_label.hpp"

namespace screencapture {

class FrozenView : public SelectionView {
  public:
    // Takes the picture over (it is dimmed in place on the way).
    FrozenView(Connection& connection, ScreenPixels& frozen);
    ~FrozenView() override;

    ::Window window() const { return m_window; }
    void show(const Rect& selection) override;
    void expose(const Rect& area) override;
    // Reads the frozen picture's pixels of `area` into `into`, the picture this view was
    // made from.
    void picture(const Rect& area, ScreenPixels& into) const;

  private:
    // What a selection covers on screen: itself, its frame and its tag.
    Rect extent(const Rect& selection, const Rect& label) const;
    void paint(const Rect& area);

    Connection& m_connection;
    ::Window m_window = 0;
    Pixmap m_bright = 0;
    Pixmap m_dim = 0;
    GC m_gc = nullptr;
    Cursor m_cursor = 0;
    unsigned long m_frame_pixel = 0;
    SizeLabel m_label;
    Rect m_selection;
    Rect m_label_at;
};

}  // namespace screencapture
