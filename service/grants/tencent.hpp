#pragma once
// Tencent Cloud API 3.0 (TC3-HMAC-SHA256): the client builds the string to sign; the service
// signs it with the key derived from the secret key, the date and the service name:
//   k = HMAC("TC3" + key, date), k = HMAC(k, service), k = HMAC(k, "tc3_request"),
//   signature = hex(HMAC(k, string to sign)).
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "core/config.hpp"

namespace service {

std::string tc3_signature(std::string_view secret_key, std::string_view date,
                          std::string_view service_name, std::string_view string_to_sign);

// The service signs only strings to sign of the table engine's own shape: the algorithm line,
// a time stamp within `max_skew` seconds of `now`, the scope "YMD/ocr/tc3_request" for that
// time stamp's UTC date and a 64-digit hash. Anything else would make the service a signing
// oracle for the whole vendor account.
shell::Result<void> check_tc3_string(std::string_view ymd, std::string_view string_to_sign,
                                     std::int64_t now, std::int64_t max_skew);

nlohmann::ordered_json tencent_grant(const TencentKeys& keys, std::string_view ymd,
                                     std::string_view string_to_sign);

}  // namespace service
