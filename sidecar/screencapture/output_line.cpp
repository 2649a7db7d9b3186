#include "output_line.hpp"

#include <array>
#include <cstring>

#include "parallel.hpp"

namespace screencapture {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit half of a three-byte group.
constexpr std::array<std::array<char, 2>, 4096> pairs = [] {
    std::array<std::array<char, 2>, 4096> table{};
    for (unsigned v = 0; v < 4096; ++v) table[v] = {alphabet[v >> 6], alphabet[v & 63]};
    return table;
}();

void encode_groups(const std::uint8_t* in, std::size_t groups, char* out) {
    for (std::size_t i = 0; i < groups; ++i, in += 3, out += 4) {
        const unsigned v = unsigned(in[0]) << 16 | unsigned(in[1]) << 8 | in[2];
        std::memcpy(out, pairs[v >> 12].data(), 2);
        std::memcpy(out + 2, pairs[v & 4095].data(), 2);
    }
}

}  // namespace

std::string base64(const std::vector<std::uint8_t>& bytes) {
    const std::size_t groups = bytes.size() / 3, rest = bytes.size() % 3;
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4 + 1);  // and the line's end
    out.resize((bytes.size() + 2) / 3 * 4);
    // A screenshot's megabytes in slices on several threads; a small one on this thread.
    constexpr std::size_t slice = 1 << 18;  // groups
    const int slices = static_cast<int>((groups + slice - 1) / slice);
    in_parallel(slices, worker_count(), [&](int s) {
        const std::size_t from = static_cast<std::size_t>(s) * slice;
        encode_groups(bytes.data() + from * 3, std::min(slice, groups - from),
                      out.data() + from * 4);
    });
    if (rest > 0) {
        const std::uint8_t* in = bytes.data() + groups * 3;
        const unsigned v = unsigned(in[0]) << 16 | (rest == 2 ? unsigned(in[1]) << 8 : 0U);
        char* o = out.data() + groups * 4;
        o[0] = alphabet[v >> 18];
        o[1] = alphabet[(v >> 12) & 63];
        o[2] = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
    }
    return out;
}

}  // namespace screencapture
