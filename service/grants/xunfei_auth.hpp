#pragma once
// iFlytek's HMAC-SHA256 request authorisation: the signature is the Base64 of
// HMAC-SHA256(apiSecret, "host: H\ndate: D\nREQUEST-LINE" [+ "\ndigest: DIGEST"]), and the
// authorization text names the key, the algorithm, the signed header names and the signature.
#include <string>
#include <string_view>

namespace service {

std::string xunfei_signature(std::string_view api_secret, std::string_view origin);

// api_key="K", algorithm="hmac-sha256", headers="NAMES", signature="S"
std::string xunfei_authorization(std::string_view api_key, std::string_view header_names,
                                 std::string_view signature);

}  // namespace service
