#pragma once
// Device sources a test fills in; random bytes count up from `next_random` so results are known.
#include <cstring>

#include "src/utils/device/device_sources.hpp"

namespace vostrel::testing {

struct FakeSources : DeviceSources {
    std::optional<std::string> os_release_text;
    std::optional<KernelInfo> kernel_info = KernelInfo{"x86_64", "6.1.0-18-amd64"};
    CpuIdentity cpu{"GenuineIntel", std::nullopt};
    std::optional<std::vector<CoreLocation>> topology;
    shell::Result<std::vector<Adapter>> adapter_list = std::vector<Adapter>{};
    std::optional<std::string> machine;
    std::optional<Moment> moment = Moment{1767170000, 123456789};
    mutable std::uint8_t next_random = 0xA0;

    std::optional<std::string> os_release() const override { return os_release_text; }
    std::optional<KernelInfo> kernel() const override { return kernel_info; }
    CpuIdentity cpu_identity() const override { return cpu; }
    std::optional<std::vector<CoreLocation>> cpu_topology() const override { return topology; }
    shell::Result<std::vector<Adapter>> adapters() const override { return adapter_list; }
    std::optional<std::string> machine_id() const override { return machine; }
    std::optional<Moment> now() const override { return moment; }
    void random_bytes(std::uint8_t* out, std::size_t size) const override {
        for (std::size_t i = 0; i < size; ++i) out[i] = next_random++;
    }
};

}  // namespace vostrel::testing
