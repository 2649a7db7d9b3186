#include "src/utils/device/moment.hpp"

#include <chrono>

namespace vostrel {

std::optional<Moment> current_moment() {
    using namespace std::chrono;
    const auto since_epoch = system_clock::now().time_since_epoch();
    if (since_epoch.count() < 0) return std::nullopt;
    const auto whole = duration_cast<seconds>(since_epoch);
    const auto nanos = duration_cast<nanoseconds>(since_epoch - whole);
    return Moment{static_cast<std::uint64_t>(whole.count()),
                  static_cast<std::uint32_t>(nanos.count())};
}

}  // namespace vostrel
