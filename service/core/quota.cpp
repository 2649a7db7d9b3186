#include "core/quota.hpp"

#include <algorithm>

namespace service {

std::optional<std::int64_t> parse_batch_count(std::string_view text) {
    if (text.empty() || text.size() > 7 || text.front() == '0') return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > 1000000) return std::nullopt;
    return value;
}

std::optional<std::int64_t> remaining_grants(std::int64_t quota, std::int64_t used) {
    if (quota == 0) return std::nullopt;
    return std::max<std::int64_t>(0, quota - used);
}

bool batch_fits(std::int64_t quota, std::int64_t used, std::int64_t count) {
    const auto left = remaining_grants(quota, used);
    return !left || count <= *left;
}

}  // namespace service
