#pragma once
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace service {

struct UrlParts {
    std::string scheme;
    std::string host;  // with ":port" when the address names one
    std::string path;  // "/" when empty
};

shell::Result<UrlParts> split_url(std::string_view url);
// Percent-encodes everything except ASCII letters, digits and "-._~".
std::string percent_encode(std::string_view text);

}  // namespace service
