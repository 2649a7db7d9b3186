#pragma once
// The user's side of a capture, common to both modes: pointer and keyboard taken for one of our
// windows, then one drag with the first button. Escape or the right button cancels.
#include <X11/Xlib.h>

#include <optional>

#include "display.hpp"
#include "image.hpp"

namespace screencapture {

// What a mode shows while the user drags.
class SelectionView {
  public:
    virtual ~SelectionView() = default;
    // The current selection; an empty rectangle when nothing is selected (yet).
    virtual void show(const Rect& selection) = 0;
    // Part of our window needs painting again.
    virtual void expose(const Rect&) {}
};

// Grabs pointer and keyboard for the mapped `window`, retrying for a moment while another
// client holds them (the key of a global shortcut is still down when we start). Then names the
// window "screencapture", which tells a watching test that input is ours. Throws Failure.
void take_input(Connection& connection, ::Window window);

// Follows the user until a selection is made (a drag of at least one pixel each way) or the
// capture is cancelled (nothing). A click without a drag selects nothing and waits on.
std::optional<Rect> follow_drag(Connection& connection, SelectionView& view);

}  // namespace screencapture
