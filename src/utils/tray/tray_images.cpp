#include "src/utils/tray/tray_images.hpp"

namespace vostrel {
namespace {

IconBytes copy_of(const tray_assets::EmbeddedImage& image) {
    return IconBytes(image.data, image.data + image.size);
}

}  // namespace

IconBytes default_tray_icon() {
    return copy_of(tray_assets::kDefaultIcon);
}

std::vector<IconBytes> load_tray_loading_frames() {
    std::vector<IconBytes> frames;
    frames.reserve(tray_assets::kLoadingFrameCount);
    for (std::size_t i = 0; i < tray_assets::kLoadingFrameCount; ++i)
        frames.push_back(copy_of(tray_assets::kLoadingFrames[i]));
    return frames;
}

}  // namespace vostrel
