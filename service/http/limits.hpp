#pragma once
// Limits every request is read under, shared by the server and the fuzz target.
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstddef>

namespace service {

constexpr std::size_t k_max_body_bytes = 1024 * 1024;
constexpr std::uint32_t k_max_header_bytes = 16 * 1024;
// A kept-alive connection may wait this long for its next request.
constexpr std::chrono::seconds k_idle_timeout{30};
// From a request's first byte (or a new connection's start) to the end of its head.
constexpr std::chrono::seconds k_head_timeout{10};
// From the end of the head to the end of the body: 1 MiB at about 35 KB/s.
constexpr std::chrono::seconds k_body_timeout{30};
constexpr std::chrono::seconds k_write_timeout{30};
// Bodies are held whole while they are read; over all connections at once no more than this
// (bodies up to k_small_body are not counted, nearly every request is one).
constexpr std::size_t k_body_budget_bytes = 256 * 1024 * 1024;
constexpr std::size_t k_small_body = 64 * 1024;

template <typename Parser>
void apply_limits(Parser& parser) {
    parser.body_limit(k_max_body_bytes);
    parser.header_limit(k_max_header_bytes);
}

// The framing rules Beast leaves to its user. A body's end must be found the same way by every
// reader on the path, or the rest of it runs as a request of its own: so a Transfer-Encoding
// other than exactly "chunked" (on HTTP/1.1), one beside a Content-Length, or more than one
// Content-Length is refused.
bool framing_is_sound(const boost::beast::http::request_header<>& head);

}  // namespace service
