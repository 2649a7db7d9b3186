#include "shell/core/tray_image.hpp"

#include <fstream>
#include <iterator>

namespace shell {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool starts_with_png(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof kPngSignature) return false;
    for (std::size_t i = 0; i < sizeof kPngSignature; ++i)
        if (data[i] != kPngSignature[i]) return false;
    return true;
}

std::uint32_t le16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A BITMAPINFOHEADER image as ICO files hold it: the height counts the colour rows and the
// AND mask rows together, rows run bottom to top, and a 24-bit image takes its transparency
// from the 1-bit mask that follows the colours.
Result<TrayImage> decode_dib(const std::uint8_t* p, std::size_t size) {
    if (size < 40 || le32(p) < 40) return make_error("icon image has no bitmap header");
    const auto header = le32(p);
    const auto width = static_cast<std::int32_t>(le32(p + 4));
    const auto height = static_cast<std::int32_t>(le32(p + 8)) / 2;
    const auto bits = le16(p + 14);
    const auto compression = le32(p + 16);
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
        return make_error("icon image has an unusable size");
    if (compression != 0 || (bits != 32 && bits != 24))
        return make_error("icon image is neither 24- nor 32-bit uncompressed");
    const std::size_t bytes_pp = bits / 8;
    const std::size_t row = (static_cast<std::size_t>(width) * bytes_pp + 3) / 4 * 4;
    const std::size_t mask_row = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t colours = header;
    const std::size_t needed = colours + row * height + (bits == 24 ? mask_row * height : 0);
    if (size < needed) return make_error("icon image is cut short");

    TrayImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const std::uint8_t* mask = p + colours + row * height;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = p + colours + row * (height - 1 - y);
        const std::uint8_t* mrow = mask + mask_row * (height - 1 - y);
        std::uint8_t* dst = image.rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, src += bytes_pp, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            if (bits == 32) {
                dst[3] = src[3];
            } else {
                bool transparent = (mrow[x / 8] >> (7 - x % 8)) & 1;
                dst[3] = transparent ? 0 : 255;
            }
        }
    }
    // Some 32-bit icons leave the alpha channel empty and mean the mask instead.
    if (bits == 32 && size >= needed + mask_row * height) {
        bool any_alpha = false;
        for (std::size_t i = 3; i < image.rgba.size() && !any_alpha; i += 4)
            any_alpha = image.rgba[i];
        if (!any_alpha) {
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* mrow = mask + mask_row * (height - 1 - y);
                for (int x = 0; x < width; ++x) {
                    bool transparent = (mrow[x / 8] >> (7 - x % 8)) & 1;
                    image.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] =
                        transparent ? 0 : 255;
                }
            }
        }
    }
    return image;
}

Result<TrayImage> decode_ico(const Bytes& bytes) {
    const std::uint8_t* p = bytes.data();
    if (bytes.size() < 6 || le16(p) != 0 || le16(p + 2) != 1) return make_error("not an icon file");
    const auto count = le16(p + 4);
    if (count == 0 || bytes.size() < 6 + 16u * count) return make_error("icon file holds no image");
    const std::uint8_t* entry = p + 6;  // the first image is the one shown
    const std::size_t length = le32(entry + 8);
    const std::size_t offset = le32(entry + 12);
    if (offset > bytes.size() || length > bytes.size() - offset)
        return make_error("icon image lies outside the file");
    if (starts_with_png(p + offset, length)) {
        TrayImage image;
        image.width = entry[0] ? entry[0] : 256;
        image.height = entry[1] ? entry[1] : 256;
        image.png.assign(p + offset, p + offset + length);
        return image;
    }
    return decode_dib(p + offset, length);
}

}  // namespace

Result<TrayImage> decode_tray_image(const Bytes& bytes) {
    if (starts_with_png(bytes.data(), bytes.size())) {
        if (bytes.size() < 24) return make_error("PNG image is cut short");
        TrayImage image;
        image.width =
            static_cast<int>(bytes[16] << 24 | bytes[17] << 16 | bytes[18] << 8 | bytes[19]);
        image.height =
            static_cast<int>(bytes[20] << 24 | bytes[21] << 16 | bytes[22] << 8 | bytes[23]);
        image.png = bytes;
        return image;
    }
    return decode_ico(bytes);
}

Result<TrayImage> load_tray_image(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return make_error("cannot open icon " + path.string());
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = decode_tray_image(bytes);
    if (!image) return make_error(path.string() + ": " + image.error());
    return image;
}

}  // namespace shell
