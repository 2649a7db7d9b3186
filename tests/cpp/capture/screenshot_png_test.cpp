// The companion's PNG encoder and Base64 line: a small picture of each kind must come back
// pixel-exact through libpng, from packed RGB and from the X server's 32-bit rows, over several
// bands; a failing reader ends the encoding; and the Base64 must be the standard one however
// the bytes are cut.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sidecar/screencapture/output_line.hpp"
#include "sidecar/screencapture/png_encoder.hpp"
#include "src/utils/files/base64.hpp"

namespace screencapture {
namespace {

// 640 x 400: three bands.
constexpr int W = 640, H = 400;

// Flat areas, a title bar and rows of dark strokes on light paper, as windows of text show.
Image desktop_like() {
    Image image(W, H);
    std::mt19937 random(7);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = image.row(y) + 3 * x;
            bool ink = y > 40 && y % 20 < 12 && x % 9 < 5 && (random() % 3 == 0);
            std::uint8_t v = y < 32 ? 48
                             : ink  ? static_cast<std::uint8_t>(30 + random() % 60)
                                    : 244;
            p[0] = v, p[1] = static_cast<std::uint8_t>(v + (y < 32 ? 6 : 0)), p[2] = v;
        }
    return image;
}

// A smooth gradient with grain in every channel, as photographs show.
Image photo_like() {
    Image image(W, H);
    std::mt19937 random(11);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = image.row(y) + 3 * x;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>(x * 200 / W + y / 4 + 30 * c + random() % 16);
        }
    return image;
}

// The same pixels as the server lays them out, with a row longer than the picture's.
std::vector<std::uint8_t> as_bgrx(const Image& image, std::size_t stride) {
    std::vector<std::uint8_t> out(stride * image.height, 0xa5);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.row(y) + 3 * x;
            std::uint8_t* q = out.data() + y * stride + 4 * x;
            q[0] = p[2], q[1] = p[1], q[2] = p[0];
        }
    return out;
}

std::vector<std::uint8_t> decode(const std::vector<std::uint8_t>& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    return rgb;
}

// The filter byte of every row, read from the inflated IDAT data; and how many IDAT chunks.
std::vector<int> row_filters(const std::vector<std::uint8_t>& file, int& idat_chunks) {
    std::vector<std::uint8_t> stream;
    idat_chunks = 0;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        std::uint32_t length =
            std::uint32_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            ++idat_chunks;
            stream.insert(stream.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    std::vector<std::uint8_t> raw(std::size_t(W * 3 + 1) * H);
    uLongf size = raw.size();
    if (uncompress(raw.data(), &size, stream.data(), stream.size()) != Z_OK || size != raw.size())
        return {};
    std::vector<int> filters;
    for (int y = 0; y < H; ++y) filters.push_back(raw[std::size_t(y) * (W * 3 + 1)]);
    return filters;
}

TEST(ScreenshotPng, EachKindComesBackPixelExactFromEitherLayout) {
    struct Case {
        const char* kind;
        Image image;
        int filter;  // the way its bands are expected to choose: none, or Sub
    };
    for (const Case& c :
         {Case{"desktop-like", desktop_like(), 0}, Case{"photo-like", photo_like(), 1}}) {
        SCOPED_TRACE(c.kind);
        std::vector<std::uint8_t> bgrx = as_bgrx(c.image, W * 4 + 64);
        const PixelRows server{bgrx.data(), W, H, W * 4 + 64, PixelRows::Layout::Bgrx};
        std::vector<std::uint8_t> from_rgb = encode_png(c.image.rows());
        EXPECT_EQ(encode_png(server), from_rgb);  // the layout changes nothing in the file

        int width = 0, height = 0;
        EXPECT_EQ(decode(from_rgb, width, height), c.image.rgb);
        EXPECT_EQ(width, W);
        EXPECT_EQ(height, H);
        int chunks = 0;
        EXPECT_EQ(row_filters(from_rgb, chunks), std::vector<int>(H, c.filter));
        EXPECT_EQ(chunks, 3);
    }
}

TEST(ScreenshotPng, APictureOfOnePixelOrOneRowIsStillAFile) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3000, 1}, std::pair{1, 3000}}) {
        Image image(w, h);
        for (std::size_t i = 0; i < image.rgb.size(); ++i)
            image.rgb[i] = static_cast<std::uint8_t>(i * 7);
        int width = 0, height = 0;
        EXPECT_EQ(decode(encode_png(image.rows()), width, height), image.rgb) << w << "x" << h;
    }
    EXPECT_THROW(encode_png(Image(0, 5).rows()), std::runtime_error);
}

TEST(ScreenshotPng, ASinkThatFailsEndsTheEncodingWithItsError) {
    Image image = photo_like();
    int pieces = 0;
    auto failing = [&](const std::uint8_t*, std::size_t) {
        if (++pieces == 4) throw std::runtime_error("the reader went away");
    };
    EXPECT_THROW(
        {
            try {
                encode_png(image.rows(), failing);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "the reader went away");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(pieces, 4);  // nothing more was handed on
}

// The whole of some bytes in one piece.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    Base64Encoder encoder;
    std::string out;
    encoder.add(bytes.data(), bytes.size(), out);
    encoder.finish(out);
    return out;
}

TEST(ScreenshotPng, Base64IsTheStandardOneInAnyPieces) {
    auto encode = [](std::string_view text) {
        return base64(std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(encode("f"), "Zg==");
    EXPECT_EQ(encode("fo"), "Zm8=");
    EXPECT_EQ(encode("foo"), "Zm9v");
    EXPECT_EQ(encode("foobar"), "Zm9vYmFy");
    // Megabytes, as a screenshot gives, and a last group of one byte.
    std::vector<std::uint8_t> bytes(3 * (1 << 18) * 2 + 100);
    std::mt19937 random(3);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    std::string line = base64(bytes);
    ASSERT_EQ(line.size(), (bytes.size() + 2) / 3 * 4);
    auto back = vostrel::files::base64_decode(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<std::uint8_t>(back->begin(), back->end()), bytes);
    // The same text when the bytes come in pieces that split groups every way.
    Base64Encoder encoder;
    std::string pieced;
    for (std::size_t at = 0, size = 0; at < bytes.size(); at += size, size = size % 7 + 1)
        encoder.add(bytes.data() + at, std::min(size, bytes.size() - at), pieced);
    encoder.finish(pieced);
    EXPECT_EQ(pieced, line);
}

}  // namespace
}  // namespace screencapture
