#include "grants/xunfei_latex.hpp"

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "core/url.hpp"
#include "grants/xunfei_auth.hpp"

namespace service {

bool is_sha256_digest_header(std::string_view digest) {
    constexpr std::string_view prefix = "SHA-256=";
    if (digest.substr(0, prefix.size()) != prefix) return false;
    const auto bytes = base64_decode(digest.substr(prefix.size()));
    return bytes && bytes->size() == 32;
}

shell::Result<nlohmann::ordered_json> xunfei_latex_grant(const XunfeiKeys& keys,
                                                         std::string_view digest,
                                                         std::int64_t now) {
    auto url = split_url(keys.latex_url);
    if (!url) return shell::make_error("xunfei latex_url: " + url.error());
    const std::string date = http_date(now);
    const std::string origin = "host: " + url.value().host + "\ndate: " + date + "\nPOST " +
                               url.value().path + " HTTP/1.1\ndigest: " + std::string(digest);
    nlohmann::ordered_json headers;
    headers["Content-Type"] = "application/json";
    headers["Accept"] = "application/json,version=1.0";
    headers["Host"] = url.value().host;
    headers["Date"] = date;
    headers["Digest"] = std::string(digest);
    headers["Authorization"] = xunfei_authorization(keys.api_key, "host date request-line digest",
                                                    xunfei_signature(keys.api_secret, origin));
    nlohmann::ordered_json data;
    data["engine"] = "xunfei";
    data["url"] = keys.latex_url;
    data["headers"] = headers;
    return data;
}

}  // namespace service
