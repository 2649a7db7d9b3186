// Reading tray pictures: the first image of an ICO whatever its size, bitmaps flipped upright
// with their transparency, PNG passed on, and damaged files refused instead of read past.
#include "shell/core/tray_image.hpp"

#include <gtest/gtest.h>

#include "src/utils/tray/tray_images.hpp"

namespace {

using shell::Bytes;

void put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(Bytes& b, unsigned v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// An ICO with one 2x2 24-bit bitmap: bottom row blue, blue; top row red, green; the top-left
// pixel masked out.
Bytes tiny_ico() {
    Bytes dib;
    put32(dib, 40);
    put32(dib, 2);
    put32(dib, 4);  // colour rows and mask rows together
    put16(dib, 1);
    put16(dib, 24);
    for (int i = 0; i < 6; ++i) put32(dib, 0);
    // Rows bottom to top, BGR, each padded to 4 bytes.
    for (auto px : {0xff0000u, 0xff0000u}) {
        dib.push_back(px >> 16);
        dib.push_back((px >> 8) & 0xff);
        dib.push_back(px & 0xff);
    }
    dib.insert(dib.end(), 2, 0);
    for (auto px : {0x0000ffu, 0x00ff00u}) {
        dib.push_back(px >> 16);
        dib.push_back((px >> 8) & 0xff);
        dib.push_back(px & 0xff);
    }
    dib.insert(dib.end(), 2, 0);
    // AND mask, bottom to top, 4 bytes a row; bit 7 is the first pixel.
    for (unsigned row : {0x00u, 0x80u}) {
        dib.push_back(row);
        dib.insert(dib.end(), 3, 0);
    }
    Bytes ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, 1);
    ico.push_back(2);
    ico.push_back(2);
    ico.push_back(0);
    ico.push_back(0);
    put16(ico, 1);
    put16(ico, 24);
    put32(ico, static_cast<unsigned>(dib.size()));
    put32(ico, 22);
    ico.insert(ico.end(), dib.begin(), dib.end());
    return ico;
}

TEST(TrayImage, BitmapsComeUprightWithTheMaskAsTransparency) {
    auto image = shell::decode_tray_image(tiny_ico());
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image.value().width, 2);
    EXPECT_EQ(image.value().height, 2);
    EXPECT_EQ(image.value().rgba, (Bytes{255, 0, 0, 0, 0, 255, 0, 255,  //
                                         0, 0, 255, 255, 0, 0, 255, 255}));
}

TEST(TrayImage, TheDefaultIconShowsItsFirstImageAndPngPassesThrough) {
    auto icon = vostrel::default_tray_icon();
    auto first = shell::decode_tray_image(icon).value();
    EXPECT_EQ(first.width, 48);
    EXPECT_FALSE(first.is_png());
    // Its fourth image, 256 pixels, is PNG inside the ICO: read it as a file of its own.
    const std::size_t entry = 6 + 3 * 16;
    const std::size_t size = icon[entry + 8] | icon[entry + 9] << 8 | icon[entry + 10] << 16;
    const std::size_t offset = icon[entry + 12] | icon[entry + 13] << 8 | icon[entry + 14] << 16;
    Bytes png(icon.begin() + offset, icon.begin() + offset + size);
    auto big = shell::decode_tray_image(png).value();
    EXPECT_TRUE(big.is_png());
    EXPECT_EQ(big.width, 256);
    EXPECT_EQ(big.height, 256);
}

TEST(TrayImage, DamagedFilesAreRefused) {
    Bytes whole = tiny_ico();
    Bytes cut(whole.begin(), whole.end() - 5);
    Bytes outside = whole;
    outside[18] = 0xff;  // the image's offset points past the end
    Bytes no_images = whole;
    no_images[4] = 0;
    Bytes eight_bit = whole;
    eight_bit[22 + 14] = 8;
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"cut short", cut},
        {"offset outside", outside},
        {"no images", no_images},
        {"8-bit", eight_bit},
        {"PNG signature only", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(shell::decode_tray_image(bytes).ok()) << name;
}

}  // namespace
