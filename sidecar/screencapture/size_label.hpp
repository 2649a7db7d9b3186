#pragma once
// The "width x height" tag beside the selection, in device pixels, kept on the selection's
// monitor.
#include <X11/Xlib.h>

#include <string>

#include "display.hpp"
#include "image.hpp"

namespace screencapture {

class SizeLabel {
  public:
    explicit SizeLabel(Connection& connection);
    ~SizeLabel();
    SizeLabel(const SizeLabel&) = delete;
    SizeLabel& operator=(const SizeLabel&) = delete;

    // Where the tag for `selection` goes: above it, else below it, else just inside its top
    // edge. Empty when there is nothing to show (no selection, or no font on this server).
    Rect place(const Rect& selection) const;
    // Paints the tag at `at` (a result of place) on `target`, whose origin is the root's.
    void paint(Drawable target, const Rect& at, const Rect& selection) const;

  private:
    static std::string text_for(const Rect& selection);

    Connection& m_connection;
    XFontStruct* m_font = nullptr;
    GC m_gc = nullptr;
    unsigned long m_ink = 0;
    unsigned long m_paper = 0;
};

}  // namespace screencapture
