#pragma once
// An image handed over as a data URL, decoded by leptonica (PNG, JPEG, BMP, GIF, TIFF, WebP).
#include <memory>
#include <string_view>

#include "common/result.hpp"

struct Pix;

namespace vostrel::ocr {

struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// "data:<type>;base64,<data>" → the decoded image. The type written in the URL is not trusted:
// the bytes decide. Errors say which step failed.
shell::Result<PixPtr> decode_data_url_image(std::string_view data_url);

}  // namespace vostrel::ocr
