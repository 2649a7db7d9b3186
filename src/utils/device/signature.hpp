#pragma once
// The request signature that every body sent to the remote service carries. The secret and the
// signing text never leave this code: nothing here logs, and the answer holds neither.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "src/states/state_map.hpp"
#include "src/utils/device/moment.hpp"

namespace vostrel {

// Entries ordered by key byte by byte (std::string compares as unsigned char).
using SignatureMap = std::map<std::string, std::string>;

// What varies from call to call, so that a test can fix it.
struct SignatureInputs {
    Moment now;
    std::array<std::uint8_t, 12> random{};
};

// 24 bytes (nanos LE32, seconds LE64, 12 random bytes) in standard Base64: 32 characters.
std::string make_nonce(const Moment& now, const std::array<std::uint8_t, 12>& random);

// A JSON number as plain positional decimal, shortest round trip: 3, 2.5, 0.0000001.
std::string number_text(double value);

// The caller's string and number members as texts; other kinds are left out. Fails when the
// text is not JSON or holds no object at the top level.
shell::Result<SignatureMap> caller_members(std::string_view json_text);

// "k=v&k=v" over the entries in key order, nothing escaped.
std::string signing_text(const SignatureMap& entries);

// SHA-256 of the text as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view text);

// The whole signature: secret, timestamp, nonce, device entries, then the caller's members
// (each replacing an earlier entry of the same key), signed; the answer map has "sign" and
// no "secret".
shell::Result<SignatureMap> sign_request(std::string_view json_text, const TextMap& device,
                                         std::string_view secret, const SignatureInputs& inputs);

// The answer map as compact JSON text, every value a JSON string.
std::string signature_json(const SignatureMap& answer);

}  // namespace vostrel
