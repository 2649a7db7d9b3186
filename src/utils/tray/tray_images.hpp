#pragma once
// The tray's pictures, built into the executable (assets/images, embedded by the build): the
// default icon and the 30 frames of the busy animation, each an ICO file.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vostrel {

namespace tray_assets {
struct EmbeddedImage {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
extern const EmbeddedImage kDefaultIcon;
extern const EmbeddedImage kLoadingFrames[];
extern const std::size_t kLoadingFrameCount;
}  // namespace tray_assets

using IconBytes = std::vector<std::uint8_t>;

// A fresh copy of the default icon.
IconBytes default_tray_icon();
// A fresh copy of the 30 busy frames, in the order they are shown.
std::vector<IconBytes> load_tray_loading_frames();

}  // namespace vostrel
