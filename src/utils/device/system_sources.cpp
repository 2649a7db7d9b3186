// The running system's device sources: os-release, uname, CPUID, sysfs and getifaddrs.
#include <cpuid.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "shell/core/utf8.hpp"
#include "src/utils/device/device_facts.hpp"
#include "src/utils/device/device_sources.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_small_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::string register_bytes(std::initializer_list<unsigned> registers) {
    std::string bytes;
    for (unsigned value : registers) {
        char four[4];
        std::memcpy(four, &value, 4);  // CPUID strings are little-endian register contents
        bytes.append(four, 4);
    }
    return bytes;
}

class SystemSources : public DeviceSources {
  public:
    std::optional<std::string> os_release() const override {
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            auto text = read_small_file(path);
            if (text && shell::is_valid_utf8(*text)) return text;
        }
        return std::nullopt;
    }

    std::optional<KernelInfo> kernel() const override {
        struct utsname names {};
        if (::uname(&names) != 0) return std::nullopt;
        return KernelInfo{names.machine, names.release};
    }

    CpuIdentity cpu_identity() const override {
        CpuIdentity cpu;
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(0, &a, &b, &c, &d)) cpu.vendor = register_bytes({b, d, c});
        if (__get_cpuid_max(0x80000000, nullptr) >= 0x80000004) {
            std::string brand;
            for (unsigned leaf = 0x80000002; leaf <= 0x80000004; ++leaf) {
                __get_cpuid(leaf, &a, &b, &c, &d);
                brand += register_bytes({a, b, c, d});
            }
            cpu.brand = brand;
        }
        return cpu;
    }

    std::optional<std::vector<CoreLocation>> cpu_topology() const override {
        std::error_code ec;
        fs::directory_iterator it("/sys/devices/system/cpu", ec);
        if (ec) return std::nullopt;
        std::vector<CoreLocation> cores;
        for (const auto& entry : it) {
            const std::string name = entry.path().filename().string();
            if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
                name.find_first_not_of("0123456789", 3) != std::string::npos)
                continue;
            auto package = read_small_file(entry.path() / "topology/physical_package_id");
            auto core = read_small_file(entry.path() / "topology/core_id");
            if (package && core) cores.push_back({*package, *core});
        }
        return cores;
    }

    shell::Result<std::vector<Adapter>> adapters() const override {
        struct ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0) return shell::make_error("cannot list network adapters");
        std::vector<Adapter> adapters;
        std::set<std::string> seen;
        for (auto* entry = list; entry; entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
            if (!seen.insert(entry->ifa_name).second) continue;
            const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
            Adapter adapter;
            adapter.name = entry->ifa_name;
            adapter.index = link->sll_ifindex;
            const std::size_t length =
                std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
            adapter.address.assign(link->sll_addr, link->sll_addr + length);
            std::error_code ec;
            adapter.physical = fs::exists(fs::path("/sys/class/net") / adapter.name / "device", ec);
            adapters.push_back(std::move(adapter));
        }
        ::freeifaddrs(list);
        return adapters;
    }

    std::optional<std::string> machine_id() const override {
        for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            auto text = read_small_file(path);
            if (text && !trim_space(*text).empty()) return text;
        }
        return std::nullopt;
    }

    std::optional<Moment> now() const override { return current_moment(); }

    void random_bytes(std::uint8_t* out, std::size_t size) const override {
        if (sodium_init() < 0) throw std::runtime_error("the random source is not available");
        randombytes_buf(out, size);
    }
};

}  // namespace

const DeviceSources& system_device_sources() {
    static const SystemSources sources;
    return sources;
}

}  // namespace vostrel
