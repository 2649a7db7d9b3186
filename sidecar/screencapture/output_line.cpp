#include "output_line.hpp"

#include <array>
#include <cstring>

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

void Base64Encoder::add(const std::uint8_t* data, std::size_t size, std::string& out) {
    if (m_held_size > 0) {  // first complete the group the last piece began
        std::uint8_t group[3] = {m_held[0], m_held[1], 0};
        while (m_held_size < 3 && size > 0) {
            group[m_held_size++] = *data++;
            --size;
        }
        if (m_held_size < 3) {
            std::memcpy(m_held, group, 2);
            return;
        }
        out.resize(out.size() + 4);
        encode_groups(group, 1, out.data() + out.size() - 4);
        m_held_size = 0;
    }
    const std::size_t groups = size / 3;
    const std::size_t at = out.size();
    out.resize(at + groups * 4);
    encode_groups(data, groups, out.data() + at);
    m_held_size = size - groups * 3;
    if (m_held_size > 0) std::memcpy(m_held, data + groups * 3, m_held_size);
}

void Base64Encoder::finish(std::string& out) {
    if (m_held_size == 0) return;
    const unsigned v =
        unsigned(m_held[0]) << 16 | (m_held_size == 2 ? unsigned(m_held[1]) << 8 : 0U);
    const char last[4] = {alphabet[v >> 18], alphabet[(v >> 12) & 63],
                          m_held_size == 2 ? alphabet[(v >> 6) & 63] : '=', '='};
    out.append(last, 4);
    m_held_size = 0;
}

}  // namespace screencapture
