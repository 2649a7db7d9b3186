#include "pixels.hpp"

#include <X11/Xutil.h>

#include <algorithm>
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

PixelRows rows_to_encode(const XImage& source, Image& converted) {
    if (is_bgrx(source))
        return PixelRows{reinterpret_cast<const std::uint8_t*>(source.data), source.width,
                         source.height, static_cast<std::size_t>(source.bytes_per_line),
                         PixelRows::Layout::Bgrx};
    converted = to_rgb(source);
    return converted.rows();
}

void blacken_outside(XImage& image, const std::vector<Rect>& keep) {
    const int bytes = image.bits_per_pixel / 8;
    const bool whole_bytes = image.bits_per_pixel % 8 == 0;
    std::vector<Rect> spans;  // the kept parts of one row, as x ranges
    for (int y = 0; y < image.height; ++y) {
        spans.clear();
        for (const Rect& r : keep)
            if (y >= r.y && y < r.bottom()) spans.push_back(r);
        std::sort(spans.begin(), spans.end(),
                  [](const Rect& a, const Rect& b) { return a.x < b.x; });
        char* row = image.data + static_cast<std::size_t>(y) * image.bytes_per_line;
        auto clear = [&](int from, int to) {
            from = std::max(from, 0);
            to = std::min(to, image.width);
            if (from >= to) return;
            if (whole_bytes) {
                std::memset(row + static_cast<std::size_t>(from) * bytes, 0,
                            static_cast<std::size_t>(to - from) * bytes);
            } else {
                for (int x = from; x < to; ++x) XPutPixel(&image, x, y, 0);
            }
        };
        int x = 0;
        for (const Rect& s : spans) {
            clear(x, s.x);
            x = std::max(x, s.right());
        }
        clear(x, image.width);
    }
}

void halve_channels(XImage& image) {
    const unsigned long r = image.red_mask, g = image.green_mask, b = image.blue_mask;
    auto half = [&](unsigned long p) {
        return (((p & r) >> 1) & r) | (((p & g) >> 1) & g) | (((p & b) >> 1) & b);
    };
    if (image.bits_per_pixel == 32 && (image.byte_order == LSBFirst) == host_is_lsb_first()) {
        for (int y = 0; y < image.height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image.data + static_cast<std::size_t>(y) *
                                                                          image.bytes_per_line);
            for (int x = 0; x < image.width; ++x) row[x] = static_cast<std::uint32_t>(half(row[x]));
        }
        return;
    }
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            XPutPixel(&image, x, y, half(XGetPixel(&image, x, y)));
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
