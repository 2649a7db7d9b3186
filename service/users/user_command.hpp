#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "core/config.hpp"

namespace service {

// user add|passwd|disable USERNAME: the password comes from the first line of `in`.
int run_user_command(const Config& config, const std::string& action, const std::string& username,
                     const std::optional<std::string>& nickname, std::istream& in,
                     std::ostream& err);

// A user name is an e-mail address or a mobile number.
bool is_valid_username(const std::string& username);

}  // namespace service
