/*
 * Decodes minisign keys and signatures from their text forms into fixed-size arrays and verifies a
 * package against them. Both parsers trim the text, unwrap a Base64-wrapped file by calling
 * themselves on the decoded text, and check each decoded length before copying bytes. Verification
 * takes the parsed structures, checks the data's signature first and the trusted comment's second,
 * and hands out the comment after both hold.
 */
#include "shell/core/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "common/base64.hpp"

namespace shell::updater {
namespace {

// A NUL byte is trimmed like a blank, because strchr also finds the terminator of its string.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.front())) s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.remove_suffix(1);
    return s;
}

// Nothing but blanks counts as a failed decode, so callers never get an empty success from empty
// input.
std::optional<std::string> base64_decode(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    return vostrel::common::base64_decode_strict(text);
}

// The lines are views into `text`, which must outlive them. CRLF endings lose their "\r", and
// blank lines at the end are dropped, but blank lines in between stay and count towards the line
// totals the parsers demand.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto at = text.find('\n');
        std::string_view line = text.substr(0, at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
    return lines;
}

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A text that is not itself the expected form may be its Base64.
std::optional<std::string> unwrap_base64_file(std::string_view text) {
    // The prefix test keeps Base64 of something else from being taken for a wrapped file.
    auto decoded = base64_decode(text);
    if (decoded && starts_with(*decoded, untrusted_prefix)) return decoded;
    return std::nullopt;
}

}  // namespace

// A bare key line is decoded directly. The other two forms reduce to it: a wrapped file is decoded
// and parsed again, and a plain file is parsed again from its second line.
Result<MinisignKey> parse_minisign_key(std::string_view text) {
    text = trim(text);
    if (!starts_with(text, untrusted_prefix)) {
        // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key. Another length is
        // not yet an error, as the text may still be a wrapped file.
        if (auto decoded = base64_decode(text); decoded && decoded->size() == 42) {
            if (decoded->compare(0, 2, "Ed") != 0)
                return make_error("the update key is not an Ed25519 minisign key");
            MinisignKey key;
            std::memcpy(key.key_id.data(), decoded->data() + 2, 8);
            std::memcpy(key.public_key.data(), decoded->data() + 10, 32);
            return key;
        }
        if (auto file = unwrap_base64_file(text)) return parse_minisign_key(*file);
        return make_error("the update key is not a minisign public key");
    }
    const auto lines = lines_of(text);
    if (lines.size() != 2) return make_error("the update key is not a minisign public key");
    return parse_minisign_key(lines[1]);
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
    text = trim(text);
    if (!starts_with(text, untrusted_prefix)) {
        if (auto file = unwrap_base64_file(text)) return parse_minisign_signature(*file);
        return make_error("the signature is not a minisign signature");
    }
    const auto lines = lines_of(text);
    // The count is tested first so that lines[2] exists. The prefix includes its trailing blank,
    // which is therefore not part of the comment.
    if (lines.size() != 4 || !starts_with(lines[2], trusted_prefix))
        return make_error("the signature is not a minisign signature (it needs four lines)");
    const auto main = base64_decode(lines[1]);
    // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature, which fixes the
    // copy offsets 2 and 10 below.
    if (!main || main->size() != 74) return make_error("the signature is truncated or damaged");
    MinisignSignature sig;
    // The two algorithm marks differ just in the case of the second letter, so this comparison
    // must stay case-sensitive.
    if (main->compare(0, 2, "ED") == 0) {
        sig.prehashed = true;
    } else if (main->compare(0, 2, "Ed") != 0) {
        return make_error("the signature uses an unknown algorithm");
    }
    std::memcpy(sig.key_id.data(), main->data() + 2, 8);
    std::memcpy(sig.signature.data(), main->data() + 10, 64);
    // The comment is not trimmed: the global signature covers its exact bytes, and losing a blank
    // would make it fail.
    sig.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    const auto global = base64_decode(lines[3]);
    if (!global || global->size() != 64)
        return make_error("the signature's trusted comment signature is truncated or damaged");
    std::memcpy(sig.global_signature.data(), global->data(), 64);
    return sig;
}

Result<std::string> verify_minisign(std::string_view data, const MinisignSignature& signature,
                                    const MinisignKey& key) {
    // sodium_init answers 1 when the library is already initialised, so only a negative result is
    // a failure and repeated calls are fine.
    if (sodium_init() < 0) return make_error("the signature cannot be checked: libsodium failed");
    // Comparing ids first gives an error that names both keys; the proof itself comes from the two
    // signature checks below.
    if (signature.key_id != key.key_id) {
        return make_error("the package is signed with another key (" +
                          key_id_text(signature.key_id) + ", expected " + key_id_text(key.key_id) +
                          ")");
    }
    const auto* message = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t message_size = data.size();
    // Declared outside the branch because `message` may point into it until the check below has
    // run. Its size, 64 bytes, selects the 512-bit hash.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    if (signature.prehashed) {
        crypto_generichash(digest.data(), digest.size(), message, message_size, nullptr, 0);
        message = digest.data();
        message_size = digest.size();
    }
    if (crypto_sign_verify_detached(signature.signature.data(), message, message_size,
                                    key.public_key.data()) != 0) {
        return make_error("the package's signature does not verify");
    }
    // The length is given explicitly because a raw signature may contain zero bytes.
    std::string global(reinterpret_cast<const char*>(signature.signature.data()), 64);
    global += signature.trusted_comment;
    if (crypto_sign_verify_detached(signature.global_signature.data(),
                                    reinterpret_cast<const unsigned char*>(global.data()),
                                    global.size(), key.public_key.data()) != 0) {
        return make_error("the signature's trusted comment does not verify");
    }
    return signature.trusted_comment;
}

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The id is stored least significant byte first, so it is walked backwards: bytes 01 02 03 04
    // 05 06 07 08 print as "0807060504030201".
    for (auto it = key_id.rbegin(); it != key_id.rend(); ++it) {
        out += digits[*it >> 4];
        out += digits[*it & 15];
    }
    return out;
}

}  // namespace shell::updater
