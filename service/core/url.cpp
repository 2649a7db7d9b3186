#include "core/url.hpp"

namespace service {

shell::Result<UrlParts> split_url(std::string_view url) {
    const auto scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return shell::make_error("not an absolute URL");
    UrlParts parts;
    parts.scheme = std::string(url.substr(0, scheme_end));
    std::string_view rest = url.substr(scheme_end + 3);
    const auto path_start = rest.find_first_of("/?#");
    parts.host = std::string(rest.substr(0, path_start));
    if (parts.host.empty()) return shell::make_error("URL has no host");
    if (path_start == std::string_view::npos || rest[path_start] != '/') {
        parts.path = std::string(1, '/');  // not = "/": GCC 12 warns falsely (-Wrestrict)
    } else {
        const std::string_view path = rest.substr(path_start);
        parts.path = std::string(path.substr(0, path.find_first_of("?#")));
    }
    return parts;
}

std::string percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace service
