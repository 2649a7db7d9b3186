#pragma once
// "dynamic" mode: the screen stays live. A rubber band is drawn without a compositor, as four
// thin windows just outside the selection, so nothing is ever painted over the pixels that are
// captured; an input-only window over every monitor takes the pointer with a crosshair.
#include <X11/Xlib.h>

#include "display.hpp"
#include "image.hpp"
#include "selection.hpp"
#include "size_label.hpp"

namespace screencapture {

class BandView : public SelectionView {
  public:
    explicit BandView(Connection& connection);
    ~BandView() override;

    ::Window input_window() const { return m_input; }
    void show(const Rect& selection) override;
    void expose(const Rect& area) override;
    // Takes band and tag off the screen and gives other programs a moment to repaint what the
    // tag covered, so that a grab afterwards sees only their content.
    void withdraw();

  private:
    ::Window make_overlay(unsigned long attribute_mask, XSetWindowAttributes& attributes,
                          unsigned window_class);
    void paint_label();

    Connection& m_connection;
    ::Window m_input = 0;
    ::Window m_edges[4] = {};
    ::Window m_tag = 0;
    Cursor m_cursor = 0;
    SizeLabel m_label;
    Rect m_selection;
    Rect m_label_at;
    bool m_mapped = false;
};

}  // namespace screencapture
