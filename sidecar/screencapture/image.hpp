#pragma once
// A picture of part of the screen as tightly packed 8-bit RGB rows, a view of pixel rows as they
// lie in memory, and the rectangle type the selection works in (root-window pixels, which are
// device pixels on X11).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace screencapture {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

// The rectangle spanned by a press point and a release point: the press corner is inside it,
// the release corner just outside, whichever way the drag went.
inline Rect rect_between(int x0, int y0, int x1, int y1) {
    return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

inline Rect intersect(const Rect& a, const Rect& b) {
    int x = std::max(a.x, b.x);
    int y = std::max(a.y, b.y);
    int r = std::min(a.right(), b.right());
    int bottom = std::min(a.bottom(), b.bottom());
    if (r <= x || bottom <= y) return Rect{x, y, 0, 0};
    return Rect{x, y, r - x, bottom - y};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int x = std::min(a.x, b.x);
    int y = std::min(a.y, b.y);
    return Rect{x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

// Rows of pixels where they lie: tightly packed 8-bit RGB, or the layout nearly every X server
// uses (32 bits a pixel: bytes B, G, R, unused), `stride` bytes from one row to the next.
struct PixelRows {
    enum class Layout { Rgb, Bgrx };

    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    Layout layout = Layout::Rgb;

    const std::uint8_t* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}

    std::uint8_t* row(int y) { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* row(int y) const {
        return rgb.data() + static_cast<std::size_t>(y) * width * 3;
    }
    PixelRows rows() const {
        return PixelRows{rgb.data(), width, height, static_cast<std::size_t>(width) * 3,
                         PixelRows::Layout::Rgb};
    }
};

}  // namespace screencapture
