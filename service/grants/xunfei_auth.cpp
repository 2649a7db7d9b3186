#include "grants/xunfei_auth.hpp"

#include "core/crypto.hpp"

namespace service {

std::string xunfei_signature(std::string_view api_secret, std::string_view origin) {
    return base64_encode(hmac_sha256_raw(api_secret, origin));
}

std::string xunfei_authorization(std::string_view api_key, std::string_view header_names,
                                 std::string_view signature) {
    std::string text = "api_key=\"";
    text.append(api_key).append("\", algorithm=\"hmac-sha256\", headers=\"");
    text.append(header_names).append("\", signature=\"").append(signature).append("\"");
    return text;
}

}  // namespace service
