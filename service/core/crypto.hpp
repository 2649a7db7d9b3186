#pragma once
// The few primitives the service needs, all over libsodium: digests, MACs, Base64, randomness
// and a comparison whose time does not depend on where two texts differ.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

// Must run once before any other function here (sodium_init); safe to call again.
void init_crypto();

std::string sha256_raw(std::string_view data);
std::string sha256_hex(std::string_view data);
std::string hmac_sha256_raw(std::string_view key, std::string_view data);
std::string to_hex(std::string_view bytes);
std::string base64_encode(std::string_view bytes);
// Standard alphabet with full padding; nullopt for anything else.
std::optional<std::string> base64_decode(std::string_view text);
std::string random_bytes(std::size_t count);
// True when both texts are equal; the time taken depends only on their lengths.
bool equal_constant_time(std::string_view a, std::string_view b);

}  // namespace service
