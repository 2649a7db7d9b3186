#pragma once
// What the program prints for one captured image: the PNG file as standard Base64, on one line.
#include <cstdint>
#include <string>
#include <vector>

namespace screencapture {

// Standard alphabet, "=" padding, no line breaks; room is left for the line's end, so adding
// it moves nothing.
std::string base64(const std::vector<std::uint8_t>& bytes);

}  // namespace screencapture
