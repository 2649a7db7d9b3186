#pragma once
// Strict Base64 decoding over libsodium, shared by the client and the service: standard alphabet,
// full padding, no whitespace, nothing after the last group. Users link libsodium.
#include <sodium.h>

#include <optional>
#include <string>
#include <string_view>

namespace vostrel::common {

// nullopt for anything that is not exactly one well-formed Base64 text; an empty text decodes to
// no bytes.
inline std::optional<std::string> base64_decode_strict(std::string_view text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(length);
    return out;
}

}  // namespace vostrel::common
