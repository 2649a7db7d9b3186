#pragma once
// Verification of the client's request signature. The client signs every request body: it adds
// a time stamp, a nonce and its device facts, orders all entries together with the shared secret
// by key, joins them as key=value with "&" and sends the SHA-256 of that text as "sign". The
// service rebuilds the same text from what it received and compares in constant time.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace service {

// Members of a signed body, "sign" excluded; every value is text.
using SignedMembers = std::map<std::string, std::string>;

// The text the client hashes: the members and "secret", ordered by their keys' bytes.
std::string signing_text(const SignedMembers& members, std::string_view secret);

// The members of `body` when its "sign" verifies with `secret`; otherwise an error saying why.
// Bodies that make_signature cannot have produced are refused: a member that is not text, a
// member named "secret" (it would stand in for the shared secret) or a missing "sign".
shell::Result<SignedMembers> verify_signature(const nlohmann::json& body, std::string_view secret);

}  // namespace service
