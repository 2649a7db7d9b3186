#pragma once
// Standard Base64 (RFC 4648 section 4: A–Z, a–z, 0–9, "+", "/", "=" padding, no line breaks).
#include <optional>
#include <string>
#include <string_view>

namespace vostrel::files {

// Length of the encoding of `byte_count` bytes, padding included.
std::size_t base64_encoded_length(std::size_t byte_count);
// Appends the encoding of `bytes` to `out`.
void base64_append(std::string& out, std::string_view bytes);
std::string base64_encode(std::string_view bytes);

// Strict decoding. The padding of the last group may be complete ("QQ=="), shortened ("QQ=")
// or left out ("QQ"); "=" is accepted only in the third and fourth place of the last group
// and only when nothing but "=" follows. Anything outside the alphabet (white space and line
// breaks included), a lone character in the last group, and a last character whose unused low
// bits are not zero make the text invalid: nullopt.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace vostrel::files
