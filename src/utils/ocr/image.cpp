#include "src/utils/ocr/image.hpp"

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <leptonica/allheaders.h>
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "src/utils/files/base64.hpp"

namespace vostrel::ocr {

void PixDeleter::operator()(Pix* pix) const {
    pixDestroy(&pix);
}

namespace {

using Bytes = std::basic_string_view<unsigned char>;

constexpr const char* undecodable = "the image could not be decoded";

// PNG and JPEG, the forms screenshots come in, are read here with decoders that keep their
// complaints to themselves: the libraries' default handlers write a damaged or cut-off file's
// faults to standard error, and the answer already says that the image could not be decoded.

std::uint32_t big_endian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The density a PNG records in its pHYs chunk, in pixels per inch; 0 when it records none.
int png_ppi(Bytes png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const auto length = big_endian(png.data() + at);
        const auto* type = png.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > png.size() - at - 12) break;
        if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            const auto* body = type + 4;
            if (body[8] != 1) return 0;  // unit 1 is the metre; 0 records only the aspect
            return static_cast<int>(big_endian(body) * 0.0254 + 0.5);
        }
        at += 12 + length;
    }
    return 0;
}

PixPtr decode_png(Bytes bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The simplified interface reports failures in `image.message`, never on a stream.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    const auto width = image.width, height = image.height;
    PixPtr pix(pixCreate(static_cast<l_int32>(width), static_cast<l_int32>(height), 32));
    if (!pix) {
        png_image_free(&image);
        return nullptr;
    }
    pixSetSpp(pix.get(), 4);
    l_uint32* data = pixGetData(pix.get());
    const l_int32 wpl = pixGetWpl(pix.get());
    if constexpr (std::endian::native == std::endian::little) {
        // A 32-bit pixel is the word 0xRRGGBBAA, whose bytes lie A, B, G, R in memory: the
        // decoder writes them straight into the picture, with no second copy of the screen.
        image.format = PNG_FORMAT_ABGR;
        if (!png_image_finish_read(&image, nullptr, data, wpl * 4, nullptr)) {
            png_image_free(&image);
            return nullptr;
        }
    } else {
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
            png_image_free(&image);
            return nullptr;
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            const unsigned char* in = rgba.data() + std::size_t(y) * width * 4;
            l_uint32* row = data + std::size_t(y) * wpl;
            for (png_uint_32 x = 0; x < width; ++x, in += 4)
                composeRGBAPixel(in[0], in[1], in[2], in[3], row + x);
        }
    }
    const int ppi = png_ppi(bytes);
    pixSetResolution(pix.get(), ppi, ppi);
    return pix;
}

struct QuietJpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
    bool cut_off = false;
};

void jpeg_fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<QuietJpegErrors*>(info->err)->escape, 1);
}

void jpeg_note(j_common_ptr info, int level) {
    // A file that ends early is filled with grey by the decoder: that is no picture of the
    // screen, so it counts as undecodable. Other warnings leave a usable picture.
    auto* errors = reinterpret_cast<QuietJpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF) errors->cut_off = true;
}

void jpeg_silent(j_common_ptr) {}

PixPtr decode_jpeg(Bytes bytes) {
    jpeg_decompress_struct info;
    QuietJpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_fail;
    errors.manager.emit_message = jpeg_note;
    errors.manager.output_message = jpeg_silent;
    PixPtr pix;  // no object with a destructor may be created between setjmp and longjmp
    std::vector<unsigned char> row;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Print-made pictures come as CMYK, which the decoder does not turn into RGB itself.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    pix.reset(pixCreate(static_cast<l_int32>(info.output_width),
                        static_cast<l_int32>(info.output_height), 32));
    row.resize(std::size_t(info.output_width) * info.output_components);
    while (pix && info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const auto y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        l_uint32* out = pixGetData(pix.get()) + std::size_t(y) * pixGetWpl(pix.get());
        for (JDIMENSION x = 0; x < info.output_width; ++x) {
            const unsigned char* p = row.data() + std::size_t(x) * info.output_components;
            if (cmyk)  // as Adobe writes them: inverted, so each channel times K
                composeRGBPixel(p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255, out + x);
            else
                composeRGBPixel(p[0], p[1], p[2], out + x);
        }
    }
    if (!errors.cut_off) jpeg_finish_decompress(&info);
    const int unit = info.density_unit;  // 1: per inch, 2: per centimetre
    const int ppi = unit == 1 ? info.X_density : unit == 2 ? int(info.X_density * 2.54 + 0.5) : 0;
    jpeg_destroy_decompress(&info);
    if (errors.cut_off || !pix) return nullptr;
    pixSetResolution(pix.get(), ppi, ppi);
    return pix;
}

bool starts_with(Bytes bytes, std::initializer_list<unsigned char> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

shell::Result<PixPtr> decode_data_url_image(std::string_view data_url) {
    // Leptonica reports a failed decode on standard error besides its answer; ours is enough.
    static std::once_flag quiet;
    std::call_once(quiet, [] { setMsgSeverity(L_SEVERITY_NONE); });

    if (!data_url.starts_with("data:")) return shell::make_error("the image is not a data URL");
    const auto comma = data_url.find(',');
    if (comma == std::string_view::npos || !data_url.substr(0, comma).ends_with(";base64"))
        return shell::make_error("the image data URL is not Base64");
    auto decoded = files::base64_decode(data_url.substr(comma + 1));
    if (!decoded) return shell::make_error("the image data URL is not valid Base64");
    if (decoded->empty()) return shell::make_error("the image is empty");
    const Bytes bytes(reinterpret_cast<const unsigned char*>(decoded->data()), decoded->size());
    // The type written in the URL is not trusted: the bytes decide.
    PixPtr pix;
    const bool png = starts_with(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    const bool jpeg = starts_with(bytes, {0xFF, 0xD8, 0xFF});
    if (png) pix = decode_png(bytes);
    if (jpeg) pix = decode_jpeg(bytes);
    // The other forms (BMP, GIF, TIFF, WebP) go to the general reader, silenced above.
    if (!png && !jpeg) pix.reset(pixReadMem(bytes.data(), bytes.size()));
    if (!pix) return shell::make_error(undecodable);
    return pix;
}

}  // namespace vostrel::ocr
