#pragma once
// Time as the service reads it: whole seconds since 1970 UTC, from a clock tests can replace.
#include <cstdint>
#include <functional>
#include <string>

namespace service {

using Clock = std::function<std::int64_t()>;

std::int64_t system_seconds();
// "2026-12-31": the UTC calendar date of `seconds`.
std::string utc_date(std::int64_t seconds);
// "Thu, 31 Dec 2026 09:41:21 GMT": the HTTP date form of `seconds`.
std::string http_date(std::int64_t seconds);

}  // namespace service
