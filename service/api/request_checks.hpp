#pragma once
// The checks every request passes before its path sees it: a JSON object whose signature
// verifies, a time stamp close to the service clock and a nonce not seen while that time stamp
// is acceptable.
#include <cstdint>
#include <string_view>
#include <variant>

#include "api/reply.hpp"
#include "core/signing.hpp"
#include "store/store.hpp"

namespace service {

constexpr std::int64_t k_max_clock_skew = 300;

struct CheckedRequest {
    SignedMembers members;
    std::int64_t timestamp = 0;
    std::optional<SessionRecord> session;  // the live session its token names, if any
    std::string token_hash;                // SHA-256 of its token, empty without one

    const std::string& nonce() const { return members.at("nonce"); }
    // The nonce must stay remembered for as long as its time stamp would still pass.
    std::int64_t nonce_expiry() const;
};

// Signature and clock, without the store: what remains is admitting the nonce.
std::variant<CheckedRequest, Reply> check_fresh_body(std::string_view body, std::string_view secret,
                                                     std::int64_t now);
Reply replayed_refusal();

std::variant<CheckedRequest, Reply> check_request(std::string_view body, std::string_view secret,
                                                  Store& store, std::int64_t now);

// The signature and shape checks alone, without the clock or the store (also what the fuzz
// target drives).
std::variant<CheckedRequest, Reply> check_signed_body(std::string_view body,
                                                      std::string_view secret);

}  // namespace service
