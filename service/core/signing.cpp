#include "core/signing.hpp"

#include "core/crypto.hpp"

namespace service {

namespace {
constexpr std::string_view k_secret_key = "secret";
constexpr std::string_view k_sign_key = "sign";

bool is_lower_hex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}
}  // namespace

std::string signing_text(const SignedMembers& members, std::string_view secret) {
    // std::map orders std::string keys by unsigned bytes, which is the order the client uses.
    SignedMembers all = members;
    all.insert_or_assign(std::string(k_secret_key), std::string(secret));
    std::string text;
    for (const auto& [key, value] : all) {
        if (!text.empty()) text += '&';
        text += key;
        text += '=';
        text += value;
    }
    return text;
}

shell::Result<SignedMembers> verify_signature(const nlohmann::json& body, std::string_view secret) {
    if (!body.is_object()) return shell::make_error("body is not an object");
    SignedMembers members;
    std::string sign;
    bool has_sign = false;
    for (const auto& [key, value] : body.items()) {
        if (!value.is_string()) return shell::make_error("member '" + key + "' is not text");
        if (key == k_secret_key) return shell::make_error("member 'secret' is not allowed");
        if (key == k_sign_key) {
            sign = value.get<std::string>();
            has_sign = true;
        } else {
            members.emplace(key, value.get<std::string>());
        }
    }
    if (!has_sign) return shell::make_error("no sign");
    if (sign.size() != 64 || !is_lower_hex(sign)) return shell::make_error("malformed sign");
    const std::string expected = sha256_hex(signing_text(members, secret));
    if (!equal_constant_time(expected, sign)) return shell::make_error("sign does not verify");
    return members;
}

}  // namespace service
