#pragma once
// The system clock as seconds and nanoseconds since 1970-01-01 00:00 UTC.
#include <cstdint>
#include <optional>

namespace vostrel {

struct Moment {
    std::uint64_t seconds = 0;
    std::uint32_t nanos = 0;
};

// The current time; nothing when the clock stands before 1970.
std::optional<Moment> current_moment();

}  // namespace vostrel
