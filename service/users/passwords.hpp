#pragma once
// Password hashes: Argon2id through libsodium, in its self-describing text form.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace service {

shell::Result<std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// Spends the time of one verification, so an unknown user name answers as slowly as a known one.
void verify_nothing(std::string_view password);

}  // namespace service
