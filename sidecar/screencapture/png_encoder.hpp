#pragma once
// The PNG file of a captured picture: 8-bit RGB, standard and lossless.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "image.hpp"

namespace screencapture {

// Receives the file's bytes in order, a piece at a time.
using PngSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// Encodes in bands of rows on several threads, each band one deflate stream of its own joined
// into the file's single zlib stream. Each band takes whichever of two ways its first rows show
// to be smaller: no filter with zlib's fastest matching (flat areas and text, which repeat), or
// the Sub filter with Huffman coding alone (photos, where matches are rare and slow to look
// for). The same picture always gives the same bytes. The file goes to `sink` band by band as
// soon as each is done, so its start can be on its way while the rest is encoded. Throws
// std::runtime_error for an empty picture or when zlib fails, and passes on what `sink`
// throws; either way nothing more is encoded.
void encode_png(const PixelRows& pixels, const PngSink& sink);

// The whole file in one buffer.
std::vector<std::uint8_t> encode_png(const PixelRows& pixels);

}  // namespace screencapture
