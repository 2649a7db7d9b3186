#include "grants/xunfei_text.hpp"

#include "core/clock.hpp"
#include "core/crypto.hpp"
#include "core/url.hpp"
#include "grants/xunfei_auth.hpp"

namespace service {

shell::Result<nlohmann::ordered_json> xunfei_text_grant(const XunfeiKeys& keys, std::int64_t now) {
    auto url = split_url(keys.text_url);
    if (!url) return shell::make_error("xunfei text_url: " + url.error());
    const std::string date = http_date(now);
    const std::string origin = "host: " + url.value().host + "\ndate: " + date + "\nPOST " +
                               url.value().path + " HTTP/1.1";
    const std::string authorization = base64_encode(xunfei_authorization(
        keys.api_key, "host date request-line", xunfei_signature(keys.api_secret, origin)));
    const std::string address = keys.text_url + "?authorization=" + percent_encode(authorization) +
                                "&host=" + percent_encode(url.value().host) +
                                "&date=" + percent_encode(date);

    nlohmann::ordered_json params;
    params["header"] = {{"app_id", keys.app_id}, {"status", 3}};
    params["parameter"]["hh_ocr_recognize_doc"]["recognizeDocumentRes"] = {
        {"encoding", "utf8"}, {"compress", "raw"}, {"format", "json"}};
    params["payload"]["image"] = {{"encoding", "jpg"}, {"image", ""}, {"status", 3}};

    nlohmann::ordered_json data;
    data["engine"] = "xunfei";
    data["url"] = address;
    data["params"] = params;
    return data;
}

}  // namespace service
