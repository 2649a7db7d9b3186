#pragma once
// Where the device facts come from. The system's own sources read files, uname, CPUID and the
// adapter list; tests feed their own, so every rule that turns a source into a fact is tested
// without depending on the machine the tests run on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "src/utils/device/moment.hpp"

namespace vostrel {

struct KernelInfo {
    std::string machine;  // uname -m
    std::string release;  // uname -r
};

struct CpuIdentity {
    std::string vendor;                // the 12 bytes of CPUID leaf 0 (EBX, EDX, ECX)
    std::optional<std::string> brand;  // the 48 bytes of leaves 0x80000002..4, when present
};

// One logical processor's place in the topology, as the system writes it.
struct CoreLocation {
    std::string package;
    std::string core;
};

struct Adapter {
    std::string name;
    int index = 0;
    std::vector<std::uint8_t> address;
    bool physical = false;  // backed by a device, not a bridge, tunnel or other virtual link
};

class DeviceSources {
  public:
    virtual ~DeviceSources() = default;
    // The text of os-release; nothing when neither file can be read as UTF-8.
    virtual std::optional<std::string> os_release() const = 0;
    virtual std::optional<KernelInfo> kernel() const = 0;
    virtual CpuIdentity cpu_identity() const = 0;
    // Nothing when the topology cannot be read.
    virtual std::optional<std::vector<CoreLocation>> cpu_topology() const = 0;
    // In the order the system lists them; an error when the list cannot be read.
    virtual shell::Result<std::vector<Adapter>> adapters() const = 0;
    virtual std::optional<std::string> machine_id() const = 0;
    virtual std::optional<Moment> now() const = 0;
    virtual void random_bytes(std::uint8_t* out, std::size_t size) const = 0;
};

// The running system's sources.
const DeviceSources& system_device_sources();

}  // namespace vostrel
