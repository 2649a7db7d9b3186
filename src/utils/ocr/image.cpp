#include "src/utils/ocr/image.hpp"

#include <leptonica/allheaders.h>

#include <mutex>

#include "src/utils/files/base64.hpp"

namespace vostrel::ocr {

void PixDeleter::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

shell::Result<PixPtr> decode_data_url_image(std::string_view data_url) {
    // Leptonica reports a failed decode on standard error besides its answer; ours is enough.
    static std::once_flag quiet;
    std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });

    if (!data_url.starts_with("data:")) return shell::make_error("the image is not a data URL");
    const auto comma = data_url.find(',');
    if (comma == std::string_view::npos || !data_url.substr(0, comma).ends_with(";base64"))
        return shell::make_error("the image data URL is not Base64");
    auto bytes = files::base64_decode(data_url.substr(comma + 1));
    if (!bytes) return shell::make_error("the image data URL is not valid Base64");
    if (bytes->empty()) return shell::make_error("the image is empty");
    PixPtr pix(pixReadMem(reinterpret_cast<const l_uint8*>(bytes->data()), bytes->size()));
    if (!pix)
        return shell::make_error(
            "the image could not be decoded (not a PNG, JPEG, BMP or GIF image)");
    return pix;
}

}  // namespace vostrel::ocr
