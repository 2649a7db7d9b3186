#pragma once
// Tray pictures. Icons are built into the executable as ICO files; the tray shows an ICO's
// first image, whatever size it has (gdk-pixbuf alone would pick the largest one).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace shell {

using Bytes = std::vector<std::uint8_t>;

// One picture ready for a tray backend: RGBA pixels (straight alpha, rows top to bottom), or
// PNG bytes that the backend decodes itself.
struct TrayImage {
    int width = 0;
    int height = 0;
    Bytes rgba;  // width * height * 4 when decoded
    Bytes png;   // set instead of rgba for PNG pictures

    bool is_png() const { return !png.empty(); }
};

// ICO (first image; 32-bit and 24-bit bitmaps, or PNG inside) or a plain PNG file.
Result<TrayImage> decode_tray_image(const Bytes& bytes);
Result<TrayImage> load_tray_image(const std::filesystem::path& path);

}  // namespace shell
