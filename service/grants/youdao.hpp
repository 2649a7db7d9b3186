#pragma once
// Youdao OCR: the form members of a request signed with the v3 rule,
// sign = SHA-256(appKey + input + salt + curtime + appSecret) in lower-case hex, where input is
// the image's fingerprint (the whole Base64 text when at most 20 characters, else its first 10
// characters, its length and its last 10). The client sends that fingerprint, never the image.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/config.hpp"

namespace service {

std::string youdao_sign(std::string_view app_key, std::string_view input, std::string_view salt,
                        std::string_view curtime, std::string_view app_secret);

// The fingerprint the client computes from a Base64 text (used by tests and the fake vendor).
std::string youdao_input(std::string_view base64);

// A plausible fingerprint: at most 20 characters, or 10 + a decimal length + 10.
bool is_youdao_fingerprint(std::string_view text);

// {engine, url, params}; `salt` is a fresh random text per grant.
nlohmann::ordered_json youdao_grant(const YoudaoKeys& keys, std::string_view fingerprint,
                                    std::int64_t now, const std::string& salt);

}  // namespace service
