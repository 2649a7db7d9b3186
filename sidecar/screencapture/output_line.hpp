#pragma once
// What the program prints for one captured image: the PNG file as standard Base64, on one line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image.hpp"

namespace screencapture {

// An 8-bit RGB PNG of `image`. Throws std::runtime_error when the encoder fails.
std::vector<std::uint8_t> encode_png(const Image& image);

// Standard alphabet, "=" padding, no line breaks.
std::string base64(const std::vector<std::uint8_t>& bytes);

}  // namespace screencapture
