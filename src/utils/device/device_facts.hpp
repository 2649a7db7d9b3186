#pragma once
// Turning what the system reports into the device facts: each rule a small function of its
// source, with the fallback the fact promises when the source says nothing.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/states/state_map.hpp"
#include "src/utils/device/device_sources.hpp"

namespace vostrel {

// Removes leading and trailing white space in the Unicode sense (ASCII blanks, NEL, NBSP,
// the U+2000 blanks, ideographic space, ...).
std::string trim_space(std::string_view text);

// KEY=VALUE lines of os-release(5), quotes removed and escapes resolved; the last one counts.
std::map<std::string, std::string> parse_os_release(std::string_view text);

// os_arch, os_name, os_version and kernel_version.
TextMap os_facts(const std::optional<std::string>& os_release,
                 const std::optional<KernelInfo>& kernel);

// cpu_id, cpu_name and cpu_brand; `architecture` stands in for a vendor that is not text.
TextMap cpu_facts(const CpuIdentity& cpu, std::string_view architecture);

// Physical cores: distinct (package, core) pairs; "2" when nothing can be counted.
std::string cpu_core_count(const std::optional<std::vector<CoreLocation>>& topology);

// The adapter whose address identifies the machine: physical adapters first, then by index,
// the first with six leading bytes that are not all zero.
enum class AdapterOutcome { Found, None, Failed };
struct AdapterChoice {
    AdapterOutcome outcome = AdapterOutcome::Failed;
    std::array<std::uint8_t, 6> address{};
};
AdapterChoice choose_adapter(const shell::Result<std::vector<Adapter>>& adapters);

// 12 lower-case hex digits, "ffffffffffff" for no adapter, "000000000000" for a failed list.
std::string mac_address_text(const AdapterChoice& choice);

// All eleven facts, every value trimmed.
TextMap device_facts(const DeviceSources& sources);

}  // namespace vostrel
