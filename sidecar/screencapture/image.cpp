#include "image.hpp"

#include <cstring>

namespace screencapture {

void Image::black_outside(const std::vector<Rect>& keep) {
    std::vector<bool> covered(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(covered.begin(), covered.end(), false);
        for (const Rect& r : keep) {
            if (y < r.y || y >= r.bottom()) continue;
            for (int x = std::max(r.x, 0); x < std::min(r.right(), width); ++x) covered[x] = true;
        }
        std::uint8_t* p = row(y);
        for (int x = 0; x < width; ++x)
            if (!covered[x]) std::memset(p + static_cast<std::size_t>(x) * 3, 0, 3);
    }
}

}  // namespace screencapture
