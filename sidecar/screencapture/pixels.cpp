#include "pixels.hpp"

#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>
#include <cstring>

#include "display.hpp"

namespace screencapture {

namespace {

struct Channel {
    unsigned long mask = 0;
    int shift = 0;
    unsigned long max = 0;

    explicit Channel(unsigned long m) : mask(m) {
        if (m == 0) throw Failure("the screen's pixel format has no colour masks");
        shift = std::countr_zero(m);
        max = m >> shift;
    }
    std::uint8_t read(unsigned long pixel) const {
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
    }
    unsigned long write(std::uint8_t value) const {
        return ((static_cast<unsigned long>(value) * max + 127) / 255) << shift;
    }
};

bool host_is_lsb_first() {
    return std::endian::native == std::endian::little;
}

// The layout nearly every X server uses: 32 bits per pixel, bytes B, G, R, unused.
bool is_bgrx(const XImage& image) {
    return image.bits_per_pixel == 32 && image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
           image.blue_mask == 0xff && (image.byte_order == LSBFirst) == host_is_lsb_first();
}

}  // namespace

Image to_rgb(const XImage& source) {
    Image out(source.width, source.height);
    auto& image = const_cast<XImage&>(source);  // XGetPixel takes a non-const image
    if (is_bgrx(source)) {
        for (int y = 0; y < source.height; ++y) {
            const auto* in = reinterpret_cast<const std::uint8_t*>(source.data) +
                             static_cast<std::size_t>(y) * source.bytes_per_line;
            std::uint8_t* o = out.row(y);
            for (int x = 0; x < source.width; ++x, in += 4, o += 3) {
                o[0] = in[2];
                o[1] = in[1];
                o[2] = in[0];
            }
        }
        return out;
    }
    Channel r(source.red_mask), g(source.green_mask), b(source.blue_mask);
    for (int y = 0; y < source.height; ++y) {
        std::uint8_t* o = out.row(y);
        for (int x = 0; x < source.width; ++x, o += 3) {
            unsigned long pixel = XGetPixel(&image, x, y);
            o[0] = r.read(pixel);
            o[1] = g.read(pixel);
            o[2] = b.read(pixel);
        }
    }
    return out;
}

XImagePtr to_ximage(Display* display, Visual* visual, int depth, const Image& image) {
    XImagePtr out(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(image.width),
                               static_cast<unsigned>(image.height), 32, 0));
    if (!out) throw Failure("cannot create an image for the screen's format");
    out->data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(out->bytes_per_line) * image.height, 1));
    if (!out->data) throw Failure("out of memory");
    if (is_bgrx(*out)) {
        for (int y = 0; y < image.height; ++y) {
            auto* o = reinterpret_cast<std::uint8_t*>(out->data) +
                      static_cast<std::size_t>(y) * out->bytes_per_line;
            const std::uint8_t* in = image.row(y);
            for (int x = 0; x < image.width; ++x, in += 3, o += 4) {
                o[0] = in[2];
                o[1] = in[1];
                o[2] = in[0];
                o[3] = 0xff;
            }
        }
        return out;
    }
    Channel r(out->red_mask), g(out->green_mask), b(out->blue_mask);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = image.row(y);
        for (int x = 0; x < image.width; ++x, in += 3)
            XPutPixel(out.get(), x, y, r.write(in[0]) | g.write(in[1]) | b.write(in[2]));
    }
    return out;
}

Image dimmed(const Image& image) {
    Image out = image;
    for (auto& v : out.rgb) v = static_cast<std::uint8_t>(v >> 1);
    return out;
}

unsigned long frame_colour(Connection& c) {
    XColor colour{};
    colour.red = 0x1e00;
    colour.green = 0x9000;
    colour.blue = 0xff00;
    if (XAllocColor(c.display(), DefaultColormap(c.display(), c.screen()), &colour))
        return colour.pixel;
    return WhitePixel(c.display(), c.screen());
}

}  // namespace screencapture
