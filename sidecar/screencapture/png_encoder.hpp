#pragma once
// The PNG file of a captured picture: 8-bit RGB, standard and lossless.
#include <cstdint>
#include <vector>

#include "image.hpp"

namespace screencapture {

// Encodes in bands of rows on several threads, each band one deflate stream of its own joined
// into the file's single zlib stream. Each band takes whichever of two ways its first rows show
// to be smaller: no filter with zlib's fastest matching (flat areas and text, which repeat), or
// the Sub filter with Huffman coding alone (photos, where matches are rare and slow to look
// for). The same picture always gives the same bytes. Throws std::runtime_error for an empty
// picture or when zlib fails.
std::vector<std::uint8_t> encode_png(const PixelRows& pixels);

}  // namespace screencapture
