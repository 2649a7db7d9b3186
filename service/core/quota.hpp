#pragma once
// Daily grant quota arithmetic. A quota of 0 means no limit.
#include <cstdint>
#include <optional>
#include <string_view>

namespace service {

// A batch size as the client sends it: decimal digits, 1 to 1000000, no sign or leading zero.
std::optional<std::int64_t> parse_batch_count(std::string_view text);

// Grants left today; nullopt when there is no limit.
std::optional<std::int64_t> remaining_grants(std::int64_t quota, std::int64_t used);

// True when `count` more grants fit into what is left today.
bool batch_fits(std::int64_t quota, std::int64_t used, std::int64_t count);

}  // namespace service
