#pragma once
// iFlytek formula recognition: the signed headers of a POST whose body digest the client sends
// ("SHA-256=" and the Base64 of the body's SHA-256). Signed header names:
// "host date request-line digest".
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "core/config.hpp"

namespace service {

// "SHA-256=" followed by the standard Base64 of 32 bytes.
bool is_sha256_digest_header(std::string_view digest);

shell::Result<nlohmann::ordered_json> xunfei_latex_grant(const XunfeiKeys& keys,
                                                         std::string_view digest, std::int64_t now);

}  // namespace service
