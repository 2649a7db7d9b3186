#include "src/utils/files/base64.hpp"

#include <array>
#include <cstdint>

namespace vostrel::files {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> make_values() {
    std::array<std::uint8_t, 256> values{};
    for (auto& v : values) v = invalid;
    for (std::uint8_t i = 0; i < 64; ++i) values[static_cast<unsigned char>(alphabet[i])] = i;
    return values;
}
constexpr auto values = make_values();

}  // namespace

std::size_t base64_encoded_length(std::size_t byte_count) {
    return (byte_count + 2) / 3 * 4;
}

void base64_append(std::string& out, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t start = out.size();
    out.resize(start + base64_encoded_length(n));
    char* o = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v =
            (std::uint32_t{p[i]} << 16) | (std::uint32_t{p[i + 1]} << 8) | p[i + 2];
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = alphabet[(v >> 6) & 63];
        *o++ = alphabet[v & 63];
    }
    if (const std::size_t rest = n - i; rest > 0) {
        std::uint32_t v = std::uint32_t{p[i]} << 16;
        if (rest == 2) v |= std::uint32_t{p[i + 1]} << 8;
        *o++ = alphabet[v >> 18];
        *o++ = alphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}

std::string base64_encode(std::string_view bytes) {
    std::string out;
    base64_append(out, bytes);
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    // Split off the padding: from the first "=" on, only "=" may follow, and every "=" must
    // sit in the third or fourth place of the last group.
    std::string_view data = text;
    if (const auto pad = text.find('='); pad != std::string_view::npos) {
        if (text.find_first_not_of('=', pad) != std::string_view::npos) return std::nullopt;
        const std::size_t group_start = pad - pad % 4;
        if (pad % 4 < 2 || text.size() > group_start + 4) return std::nullopt;
        data = text.substr(0, pad);
    }
    const std::size_t tail = data.size() % 4;
    if (tail == 1) return std::nullopt;

    std::string out;
    out.reserve(data.size() / 4 * 3 + 2);
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t full = data.size() - tail;
    for (std::size_t i = 0; i < full; i += 4) {
        const std::uint8_t a = values[p[i]], b = values[p[i + 1]], c = values[p[i + 2]],
                           d = values[p[i + 3]];
        if ((a | b | c | d) & 0x80) return std::nullopt;
        const std::uint32_t v =
            (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d;
        out.push_back(static_cast<char>(v >> 16));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    if (tail > 0) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < tail; ++k) {
            const std::uint8_t x = values[p[full + k]];
            if (x & 0x80) return std::nullopt;
            v = (v << 6) | x;
        }
        // Two characters carry one byte and 4 unused bits, three carry two bytes and 2.
        const unsigned unused = tail == 2 ? 4 : 2;
        if (v & ((1u << unused) - 1)) return std::nullopt;
        v >>= unused;
        if (tail == 3) out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v & 0xFF));
    }
    return out;
}

}  // namespace vostrel::files
