#pragma once
// What the program prints for one captured image: the PNG file as standard Base64, on one line.
#include <cstddef>
#include <cstdint>
#include <string>

namespace screencapture {

// Standard Base64 (its alphabet, "=" padding, no line breaks) of bytes that come a piece at a
// time: each piece's text is appended to `out` as far as whole groups of three bytes go.
class Base64Encoder {
  public:
    void add(const std::uint8_t* data, std::size_t size, std::string& out);
    // The last group, padded.
    void finish(std::string& out);

  private:
    std::uint8_t m_held[2] = {};
    std::size_t m_held_size = 0;
};

}  // namespace screencapture
