#include "api/request_checks.hpp"

#include "core/crypto.hpp"

namespace service {

namespace {
std::optional<std::int64_t> parse_seconds(const std::string& text) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

Reply signature_refused(std::string msg) {
    return Reply{200, bad_signature, std::move(msg), Json::object()};
}

// Control characters (C0, DEL, C1) have no place in any member: PostgreSQL cuts text at a NUL
// where SQLite keeps it, so "a\0b" would name one row on one database and another row on the
// other. The table engine's string to sign is the one member made of lines.
bool holds_control(std::string_view text, bool lines_allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && !(lines_allowed && c == '\n')) return true;
        if (c == 0x7f) return true;
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            return true;
        }
    }
    return false;
}
}  // namespace

std::variant<CheckedRequest, Reply> check_signed_body(std::string_view body,
                                                      std::string_view secret) {
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) return protocol_error(400, "请求格式错误");
    if (!parsed.is_object()) return protocol_error(400, "请求格式错误");
    auto members = verify_signature(parsed, secret);
    if (!members) return signature_refused("签名错误");
    for (const auto& [key, value] : members.value()) {
        if (holds_control(key, false) || holds_control(value, key == "strToSign")) {
            return Reply{200, bad_signature, "参数错误", Json{{"reason", "params"}}};
        }
    }
    CheckedRequest request{std::move(members.value()), 0, std::nullopt, ""};
    const auto stamp = request.members.find("timestamp");
    const auto nonce = request.members.find("nonce");
    // The signing text joins entries with "&" and escapes nothing, so a nonce holding "&" could
    // swallow the entry after it ("nonce=N&os_arch=x" read as one nonce) and give a captured
    // body a fresh nonce under the same signature. The client's nonces are Base64: no "&".
    if (stamp == request.members.end() || nonce == request.members.end() || nonce->second.empty() ||
        nonce->second.size() > 128 || nonce->second.find('&') != std::string::npos) {
        return signature_refused("签名错误");
    }
    const auto seconds = parse_seconds(stamp->second);
    if (!seconds) return signature_refused("签名错误");
    request.timestamp = *seconds;
    return request;
}

std::int64_t CheckedRequest::nonce_expiry() const {
    return timestamp + k_max_clock_skew + 1;
}

Reply replayed_refusal() {
    return signature_refused("重复的请求");
}

std::variant<CheckedRequest, Reply> check_fresh_body(std::string_view body, std::string_view secret,
                                                     std::int64_t now) {
    auto checked = check_signed_body(body, secret);
    if (std::holds_alternative<Reply>(checked)) return checked;
    auto& request = std::get<CheckedRequest>(checked);
    if (request.timestamp < now - k_max_clock_skew || request.timestamp > now + k_max_clock_skew) {
        return signature_refused("请求已过期，请检查系统时间");
    }
    const auto token = request.members.find("token");
    if (token != request.members.end() && !token->second.empty()) {
        request.token_hash = sha256_hex(token->second);
    }
    return checked;
}

std::variant<CheckedRequest, Reply> check_request(std::string_view body, std::string_view secret,
                                                  Store& store, std::int64_t now) {
    auto checked = check_fresh_body(body, secret, now);
    if (std::holds_alternative<Reply>(checked)) return checked;
    auto& request = std::get<CheckedRequest>(checked);
    auto admission = store.admit(request.nonce(), request.nonce_expiry(), request.token_hash, now);
    if (!admission.admitted) return replayed_refusal();
    request.session = std::move(admission.session);
    return checked;
}

}  // namespace service
