#include "src/utils/device/signature.hpp"

#include <sodium.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

namespace vostrel {
namespace {

void put_le(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::string make_nonce(const Moment& now, const std::array<std::uint8_t, 12>& random) {
    std::array<std::uint8_t, 24> raw{};
    put_le(raw.data(), now.nanos, 4);
    put_le(raw.data() + 4, now.seconds, 8);
    std::copy(random.begin(), random.end(), raw.begin() + 12);
    char text[sodium_base64_ENCODED_LEN(24, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(text, sizeof text, raw.data(), raw.size(), sodium_base64_VARIANT_ORIGINAL);
    return text;
}

std::string number_text(double value) {
    // Fixed notation without a precision is the shortest text that reads back as the same
    // double; the largest double needs 309 digits.
    if (value == 0) return "0";  // -0 is not negative
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    return std::string(text, end);
}

shell::Result<SignatureMap> caller_members(std::string_view json_text) {
    nlohmann::json body;
    try {
        body = nlohmann::json::parse(json_text);
    } catch (const nlohmann::json::exception& e) {
        return shell::make_error(std::string("the signature body is not JSON: ") + e.what());
    }
    if (!body.is_object()) return shell::make_error("the signature body is not a JSON object");
    SignatureMap members;
    for (const auto& [key, value] : body.items()) {
        if (value.is_string()) {
            members[key] = value.get<std::string>();
        } else if (value.is_number()) {
            const double number = value.get<double>();
            if (!std::isfinite(number)) {
                return shell::make_error("the signature body member `" + key +
                                         "` is a number out of range");
            }
            members[key] = number_text(number);
        }
    }
    return members;
}

std::string signing_text(const SignatureMap& entries) {
    std::string text;
    for (const auto& [key, value] : entries) {
        if (!text.empty()) text += '&';
        text += key;
        text += '=';
        text += value;
    }
    return text;
}

std::string sha256_hex(std::string_view text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

shell::Result<SignatureMap> sign_request(std::string_view json_text, const TextMap& device,
                                         std::string_view secret, const SignatureInputs& inputs) {
    auto members = caller_members(json_text);
    if (!members) return shell::make_error(members.error());
    // Insertion order matters only through replacement: each later source wins a shared key.
    SignatureMap entries;
    entries.insert_or_assign("secret", std::string(secret));
    entries.insert_or_assign("timestamp", std::to_string(inputs.now.seconds));
    entries.insert_or_assign("nonce", make_nonce(inputs.now, inputs.random));
    for (const auto& [key, value] : device) entries.insert_or_assign(key, value);
    for (auto& [key, value] : members.value()) entries.insert_or_assign(key, std::move(value));

    std::string text = signing_text(entries);
    std::string sign = sha256_hex(text);
    sodium_memzero(text.data(), text.size());
    entries.insert_or_assign("sign", std::move(sign));
    auto secret_entry = entries.find("secret");
    sodium_memzero(secret_entry->second.data(), secret_entry->second.size());
    entries.erase(secret_entry);
    return entries;
}

std::string signature_json(const SignatureMap& answer) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : answer) object[key] = value;
    // Invalid UTF-8 cannot reach here (the parser refuses it), but replace rather than throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vostrel
