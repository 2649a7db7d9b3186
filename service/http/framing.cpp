#include <boost/beast/core/string.hpp>

#include "http/limits.hpp"

namespace service {

namespace http = boost::beast::http;

bool framing_is_sound(const http::request_header<>& head) {
    std::size_t lengths = 0;
    std::size_t codings = 0;
    bool chunked_only = true;
    for (const auto& field : head) {
        if (field.name() == http::field::content_length) ++lengths;
        if (field.name() != http::field::transfer_encoding) continue;
        // Every coding listed, over every Transfer-Encoding line, must be the one "chunked".
        std::string_view value = field.value();
        while (!value.empty()) {
            const auto comma = value.find(',');
            std::string_view coding = value.substr(0, comma);
            value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
            while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) {
                coding.remove_prefix(1);
            }
            while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) {
                coding.remove_suffix(1);
            }
            if (coding.empty()) continue;
            ++codings;
            if (!boost::beast::iequals(coding, "chunked")) chunked_only = false;
        }
        if (field.value().find_first_not_of(" \t,") == std::string_view::npos) {
            chunked_only = false;  // a Transfer-Encoding that names nothing
        }
    }
    if (lengths > 1) return false;
    const bool has_coding = codings > 0 || !chunked_only;
    if (!has_coding) return true;
    return chunked_only && codings == 1 && lengths == 0 && head.version() >= 11;
}

}  // namespace service
