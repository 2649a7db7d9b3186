#pragma once
// Minisign signatures, verified with libsodium's Ed25519.
//
// Public key: Base64 of "Ed" ‖ key id (8 bytes) ‖ Ed25519 public key (32 bytes); given as that
// line, as the whole .pub file ("untrusted comment: ..." and the line), or as Base64 of the file.
// Signature (.minisig): four lines: an untrusted comment, Base64 of algorithm ‖ key id ‖
// signature (64 bytes), "trusted comment: " and its text, Base64 of the global signature.
// "Ed" signs the file itself (legacy); "ED" signs its BLAKE2b-512 hash (prehashed). The global
// signature covers signature ‖ trusted comment, so the trusted comment cannot be altered.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace shell::updater {

struct MinisignKey {
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> public_key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED"
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

Result<MinisignKey> parse_minisign_key(std::string_view text);
// The .minisig text, or its Base64.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

// Checks the key id, the signature over `data` and the global signature. On success answers the
// trusted comment, which is then as genuine as the data.
Result<std::string> verify_minisign(std::string_view data, const MinisignSignature& signature,
                                    const MinisignKey& key);

// Key id as minisign prints it: 16 upper-case hex digits, most significant byte first.
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

}  // namespace shell::updater
