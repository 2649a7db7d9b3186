#pragma once
// Limits every request is read under, shared by the server and the fuzz target.
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstddef>

namespace service {

constexpr std::size_t k_max_body_bytes = 1024 * 1024;
constexpr std::uint32_t k_max_header_bytes = 16 * 1024;
constexpr std::chrono::seconds k_read_timeout{30};

template <typename Parser>
void apply_limits(Parser& parser) {
    parser.body_limit(k_max_body_bytes);
    parser.header_limit(k_max_header_bytes);
}

}  // namespace service
