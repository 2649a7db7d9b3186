#pragma once
// The server's pixel layout (a TrueColor visual, any masks and depths): reading it into our RGB
// pictures, and the two changes the frozen picture needs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <vector>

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

// The image's rows for the encoder: read in place when they are in the usual 32-bit layout,
// else converted into `converted`. Throws as to_rgb does.
PixelRows rows_to_encode(const XImage& source, Image& converted);

// Paints every pixel outside the `keep` rectangles (image coordinates) black.
void blacken_outside(XImage& image, const std::vector<Rect>& keep);

// Halves every colour channel in place.
void halve_channels(XImage& image);

// The colour of the selection's frame on this screen.
class Connection;
unsigned long frame_colour(Connection& connection);

}  // namespace screencapture
