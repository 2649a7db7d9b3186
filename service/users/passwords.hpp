#pragma once
// Password hashes: Argon2id through libsodium, in its self-describing text form.
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace service {

class PasswordProcesses;

shell::Result<std::string> hash_password(std::string_view password);
bool verify_password(const std::string& hash, std::string_view password);
// Spends the time of one verification, so an unknown user name answers as slowly as a known one.
void verify_nothing(std::string_view password);

// From now on verify_password and verify_nothing run in these helpers (nullptr: in the calling
// thread again). The helpers must outlive every check.
void check_passwords_in(PasswordProcesses* processes);
// The same checks, always in the calling thread (what the helpers themselves run).
bool verify_password_here(const std::string& hash, std::string_view password);
void verify_nothing_here(std::string_view password);

}  // namespace service
