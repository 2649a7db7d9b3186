#pragma once
// Byte-level helpers shared by the JSON reader and writer.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace shell::json_fast::detail {

// Whether any of the eight bytes of `w` is one a JSON string cannot carry as it is: a
// quotation mark, a backslash, a control character, or the start of a multi-byte sequence
// (which has to be checked).
inline bool needs_attention(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t high = 0x8080808080808080ULL;
    const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & high; };
    return (has_zero(w ^ (ones * '"')) | has_zero(w ^ (ones * '\\')) |
            (((w - ones * 0x20) | w) & high)) != 0;
}

inline bool is_plain(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Skips the bytes from `p` that need no attention, eight at a time where it can.
inline const char* skip_plain(const char* p, const char* end) {
    while (end - p >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (needs_attention(w)) break;
        p += 8;
    }
    while (p < end && is_plain(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Length of the well-formed UTF-8 sequence at `p` (no overlong forms, no surrogates, nothing
// above U+10FFFF), or 0 when it is not one; then `*bad` is the length of its longest valid
// prefix, at least 1: the bytes one replacement character stands for.
inline std::size_t utf8_sequence(const char* p, const char* end, std::size_t* bad) {
    const auto b0 = static_cast<unsigned char>(p[0]);
    std::size_t need = 0;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 == 0xE0) {
        need = 2;
        lo = 0xA0;
    } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
        need = 2;
    } else if (b0 == 0xED) {
        need = 2;
        hi = 0x9F;
    } else if (b0 == 0xF0) {
        need = 3;
        lo = 0x90;
    } else if (b0 >= 0xF1 && b0 <= 0xF3) {
        need = 3;
    } else if (b0 == 0xF4) {
        need = 3;
        hi = 0x8F;
    } else {
        *bad = 1;
        return 0;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        if (p + i >= end) {
            *bad = i;
            return 0;
        }
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < lo || b > hi) {
            *bad = i;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
    }
    return need + 1;
}

}  // namespace shell::json_fast::detail
