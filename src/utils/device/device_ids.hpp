#pragma once
// The two identities a request carries: device_id for the machine and app_id for this
// installation.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "src/utils/device/device_sources.hpp"

namespace vostrel {

// The machine id must not leave the machine, so device_id is an HMAC-SHA256 keyed with it over
// our application identifier, its first 16 bytes written as a lower-case GUID (8-4-4-4-12):
// stable per machine, not reversible. Upper case and surrounding blanks do not change it.
shell::Result<std::string> device_id_from_machine_id(const std::optional<std::string>& machine_id);

// A version-1 UUID: 100 ns intervals since 1582-10-15, clock sequence `clock_random` modulo
// 16383, variant 10, the six node bytes as given; lower-case, grouped 8-4-4-4-12.
std::string uuid_v1(const Moment& now, std::uint16_t clock_random,
                    const std::array<std::uint8_t, 6>& node);

// The identifier in `file`, trimmed; when the file is missing or not UTF-8 a new UUID (node:
// the machine's adapter, else six random bytes) is written there atomically and returned.
shell::Result<std::string> load_or_create_appid(const std::filesystem::path& file,
                                                const DeviceSources& sources);

}  // namespace vostrel
