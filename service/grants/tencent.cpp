#include "grants/tencent.hpp"

#include <vector>

#include "core/clock.hpp"
#include "core/crypto.hpp"

namespace service {

namespace {
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return lines;
        start = end + 1;
    }
}

bool all_of(std::string_view text, bool (*accept)(char)) {
    for (char c : text) {
        if (!accept(c)) return false;
    }
    return !text.empty();
}
}  // namespace

std::string tc3_signature(std::string_view secret_key, std::string_view date,
                          std::string_view service_name, std::string_view string_to_sign) {
    const std::string key_date = hmac_sha256_raw("TC3" + std::string(secret_key), date);
    const std::string key_service = hmac_sha256_raw(key_date, service_name);
    const std::string key_signing = hmac_sha256_raw(key_service, "tc3_request");
    return to_hex(hmac_sha256_raw(key_signing, string_to_sign));
}

shell::Result<void> check_tc3_string(std::string_view ymd, std::string_view string_to_sign,
                                     std::int64_t now, std::int64_t max_skew) {
    const auto lines = split_lines(string_to_sign);
    if (lines.size() != 4 || lines[0] != "TC3-HMAC-SHA256") {
        return shell::make_error("not a TC3-HMAC-SHA256 string to sign");
    }
    if (lines[1].size() > 12 || !all_of(lines[1], [](char c) { return c >= '0' && c <= '9'; })) {
        return shell::make_error("bad time stamp");
    }
    const std::int64_t stamp = std::stoll(std::string(lines[1]));
    if (stamp < now - max_skew || stamp > now + max_skew) {
        return shell::make_error("time stamp too far from now");
    }
    if (ymd != utc_date(stamp)) return shell::make_error("ymd is not the time stamp's date");
    if (lines[2] != std::string(ymd) + "/ocr/tc3_request") {
        return shell::make_error("credential scope is not the table engine's");
    }
    if (lines[3].size() != 64 || !all_of(lines[3], [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) {
        return shell::make_error("bad canonical request hash");
    }
    return {};
}

nlohmann::ordered_json tencent_grant(const TencentKeys& keys, std::string_view ymd,
                                     std::string_view string_to_sign) {
    nlohmann::ordered_json data;
    data["engine"] = "tencent";
    data["url"] = keys.url;
    data["params"] = {{"signature", tc3_signature(keys.secret_key, ymd, "ocr", string_to_sign)},
                      {"secretId", keys.secret_id}};
    return data;
}

}  // namespace service
