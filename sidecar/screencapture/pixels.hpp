#pragma once
// Conversion between the server's pixel layout (a TrueColor visual, any masks and depths) and
// our RGB pictures.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "image.hpp"

namespace screencapture {

struct XImageDeleter {
    void operator()(XImage* image) const {
        if (image) XDestroyImage(image);
    }
};
using XImagePtr = std::unique_ptr<XImage, XImageDeleter>;

// Reads a ZPixmap image of the server into RGB. Throws Failure for a layout that is not
// true colour.
Image to_rgb(const XImage& source);

// A ZPixmap image in the visual's layout that can be put on a drawable of `depth`.
XImagePtr to_ximage(Display* display, Visual* visual, int depth, const Image& image);

// The same picture at half brightness: the dimmed surroundings of the selection.
Image dimmed(const Image& image);

// The colour of the selection's frame on this screen.
class Connection;
unsigned long frame_colour(Connection& connection);

}  // namespace screencapture
