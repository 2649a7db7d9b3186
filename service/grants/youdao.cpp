#include "grants/youdao.hpp"

#include "core/crypto.hpp"

namespace service {

std::string youdao_sign(std::string_view app_key, std::string_view input, std::string_view salt,
                        std::string_view curtime, std::string_view app_secret) {
    std::string text;
    text.reserve(app_key.size() + input.size() + salt.size() + curtime.size() + app_secret.size());
    text.append(app_key).append(input).append(salt).append(curtime).append(app_secret);
    return sha256_hex(text);
}

std::string youdao_input(std::string_view base64) {
    if (base64.size() <= 20) return std::string(base64);
    return std::string(base64.substr(0, 10)) + std::to_string(base64.size()) +
           std::string(base64.substr(base64.size() - 10));
}

bool is_youdao_fingerprint(std::string_view text) {
    if (text.empty()) return false;
    if (text.size() <= 20) return true;
    if (text.size() > 40) return false;
    const std::string_view digits = text.substr(10, text.size() - 20);
    // More digits than any image length has would overflow the conversion below.
    if (digits.empty() || digits.size() > 18 || digits.front() == '0') return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return std::stoll(std::string(digits)) > 20;
}

nlohmann::ordered_json youdao_grant(const YoudaoKeys& keys, std::string_view fingerprint,
                                    std::int64_t now, const std::string& salt) {
    const std::string curtime = std::to_string(now);
    // Member order is the order of the form; the client appends "img" last.
    nlohmann::ordered_json params;
    params["appKey"] = keys.app_key;
    params["salt"] = salt;
    params["curtime"] = curtime;
    params["signType"] = "v3";
    params["sign"] = youdao_sign(keys.app_key, fingerprint, salt, curtime, keys.app_secret);
    params["langType"] = "auto";
    params["detectType"] = "10012";
    params["imageType"] = "1";
    params["docType"] = "json";
    nlohmann::ordered_json data;
    data["engine"] = "youdao";
    data["url"] = keys.url;
    data["params"] = params;
    return data;
}

}  // namespace service
