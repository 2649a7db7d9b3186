#pragma once
// Pages may hand only web addresses to the desktop: http or https, with a host, and nothing
// that a handler could read as a second argument or an option.
#include <string>

#include "common/result.hpp"

namespace shell::page_plugins {

Result<std::string> openable_address(const std::string& address);

}  // namespace shell::page_plugins
