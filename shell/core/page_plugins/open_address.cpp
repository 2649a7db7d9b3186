#include "shell/core/page_plugins/open_address.hpp"

#include <algorithm>
#include <cctype>

namespace shell::page_plugins {

Result<std::string> openable_address(const std::string& address) {
    auto refuse = [&] {
        return make_error("only http and https addresses may be opened: " + address);
    };
    const auto colon = address.find(':');
    if (colon == std::string::npos) return refuse();
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https") return refuse();
    if (address.compare(colon, 3, "://") != 0) return refuse();
    const std::string rest = address.substr(colon + 3);
    const auto host_end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, host_end);
    const auto at = authority.rfind('@');
    const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') return refuse();
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f) return refuse();
    }
    return scheme + address.substr(colon);
}

}  // namespace shell::page_plugins
