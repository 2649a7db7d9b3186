// The device facts from fed sources: each rule, its fallbacks and the trimming.
#include "src/utils/device/device_facts.hpp"

#include <gtest/gtest.h>

#include "tests/cpp/device/fake_sources.hpp"

namespace vostrel {
namespace {

using testing::FakeSources;

TEST(DeviceFacts, OperatingSystemFromOsReleaseAndUname) {
    const std::optional<KernelInfo> linux_6{KernelInfo{"x86_64", "6.1.0-18-amd64"}};
    struct Case {
        const char* name;
        std::optional<std::string> os_release;
        std::optional<KernelInfo> kernel;
        const char* os_name;
        const char* os_version;
        const char* kernel_version;
        const char* os_arch;
    } cases[] = {
        {"debian",
         "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
         "VERSION_ID=\"12\"\nID=debian\n",
         linux_6, "Debian GNU/Linux 12 (bookworm)", "12 (6.1.0-18-amd64)", "6.1.0-18-amd64",
         "x86_64"},
        {"single quotes, comments, escapes",
         "# comment\n\nPRETTY_NAME='Fedora Linux 39'\nVERSION_ID=39\nX=\"a \\\"b\\\"\"\n", linux_6,
         "Fedora Linux 39", "39 (6.1.0-18-amd64)", "6.1.0-18-amd64", "x86_64"},
        {"rolling release without VERSION_ID", "PRETTY_NAME=\"Arch Linux\"\n", linux_6,
         "Arch Linux", "0 (6.1.0-18-amd64)", "6.1.0-18-amd64", "x86_64"},
        {"no PRETTY_NAME, blank values", "NAME=Thing\nVERSION_ID=\"  \"\nPRETTY_NAME=\n", linux_6,
         "unknown", "0 (6.1.0-18-amd64)", "6.1.0-18-amd64", "x86_64"},
        {"the last assignment counts", "PRETTY_NAME=one\nPRETTY_NAME=\"two\"\r\nVERSION_ID=7\r\n",
         linux_6, "two", "7 (6.1.0-18-amd64)", "6.1.0-18-amd64", "x86_64"},
        {"no os-release", std::nullopt, linux_6, "unknown", "0 (6.1.0-18-amd64)", "6.1.0-18-amd64",
         "x86_64"},
        {"no uname", "PRETTY_NAME=X\nVERSION_ID=1\n", std::nullopt, "X", "1 ()", "unknown",
         "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextMap facts = os_facts(c.os_release, c.kernel);
        EXPECT_EQ(facts.at("os_name"), c.os_name);
        EXPECT_EQ(facts.at("os_version"), c.os_version);
        EXPECT_EQ(facts.at("kernel_version"), c.kernel_version);
        EXPECT_EQ(facts.at("os_arch"), c.os_arch);
    }
}

TEST(DeviceFacts, ProcessorIdentity) {
    const std::string padded_brand =
        std::string("       Intel(R) Xeon(R) CPU @ 2.20GHz") + std::string(48 - 37, '\0');
    struct Case {
        const char* name;
        CpuIdentity cpu;
        const char* cpu_id;
        const char* cpu_brand;
    } cases[] = {
        {"brand with leading blanks and NUL padding",
         {"GenuineIntel", padded_brand},
         "GenuineIntel",
         "Intel(R) Xeon(R) CPU @ 2.20GHz"},
        {"no extended leaves", {"AuthenticAMD", std::nullopt}, "AuthenticAMD", ""},
        {"brand that is not UTF-8",
         {"AuthenticAMD", std::string("AMD \xff\xfe Ryzen")},
         "AuthenticAMD",
         ""},
        {"vendor that is not text",
         {std::string("Genu\xc3\x28neIntel"), std::nullopt},
         "x86_64",
         ""},
        {"vendor shorter than twelve bytes",
         {std::string("VIA\0\0\0\0\0\0\0\0\0", 12), "  "},
         "VIA",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSources sources;
        sources.cpu = c.cpu;
        const TextMap facts = device_facts(sources);
        EXPECT_EQ(facts.at("cpu_id"), c.cpu_id);
        EXPECT_EQ(facts.at("cpu_brand"), c.cpu_brand);
        EXPECT_EQ(facts.at("cpu_name"), "Total CPU");
    }
}

TEST(DeviceFacts, PhysicalCoresAreDistinctPackageCorePairs) {
    using Topology = std::optional<std::vector<CoreLocation>>;
    EXPECT_EQ(cpu_core_count(std::nullopt), "2");
    EXPECT_EQ(cpu_core_count(Topology{std::vector<CoreLocation>{}}), "2");
    // Two packages of two cores with two threads each; the core ids repeat per package.
    std::vector<CoreLocation> smt;
    for (const char* package : {"0\n", "1\n"})
        for (const char* core : {"0\n", "1\n", "0\n", "1\n"}) smt.push_back({package, core});
    EXPECT_EQ(cpu_core_count(smt), "4");
    EXPECT_EQ(cpu_core_count(Topology{{{"0", "0"}}}), "1");
}

Adapter adapter(const char* name, int index, std::vector<std::uint8_t> address, bool physical) {
    return Adapter{name, index, std::move(address), physical};
}

TEST(DeviceFacts, AdapterAddress) {
    const std::vector<std::uint8_t> zero(6, 0);
    const std::vector<std::uint8_t> eth{0x52, 0x54, 0x00, 0x12, 0xAB, 0x34};
    const std::vector<std::uint8_t> ifb{0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};
    struct Case {
        const char* name;
        shell::Result<std::vector<Adapter>> list;
        const char* mac;
    } cases[] = {
        {"list fails", shell::make_error("no list"), "000000000000"},
        {"empty list", std::vector<Adapter>{}, "ffffffffffff"},
        {"only zero addresses",
         std::vector<Adapter>{adapter("lo", 1, zero, false), adapter("eth0", 2, zero, true)},
         "ffffffffffff"},
        {"virtual ahead of physical",
         std::vector<Adapter>{adapter("lo", 1, zero, false), adapter("ifb0", 2, ifb, false),
                              adapter("eth0", 4, eth, true)},
         "52540012ab34"},
        {"physical adapters by index",
         std::vector<Adapter>{adapter("eth1", 5, ifb, true), adapter("eth0", 3, eth, true)},
         "52540012ab34"},
        {"virtual when nothing physical has one",
         std::vector<Adapter>{adapter("eth0", 2, zero, true), adapter("ifb0", 3, ifb, false)},
         "deadbeef0001"},
        {"short and long hardware addresses",
         std::vector<Adapter>{adapter("tun0", 1, {0x01, 0x02}, true),
                              adapter("ib0", 2, {0, 0, 0, 0, 0, 0, 0xFE, 0x80}, true),
                              adapter("ib1", 3, {0, 0, 0, 0, 0, 9, 0xFE, 0x80}, true)},
         "000000000009"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mac_address_text(choose_adapter(c.list)), c.mac);
    }
}

TEST(DeviceFacts, TrimsUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(trim_space(" \t\r\n x y \n"), "x y");
    EXPECT_EQ(trim_space("\xc2\xa0\xe3\x80\x80id\xe2\x80\x83\xc2\x85"), "id");
    EXPECT_EQ(trim_space("\xe2\x80\x8bzero width\xe2\x80\x8b"),
              "\xe2\x80\x8bzero width\xe2\x80\x8b");  // U+200B is not white space
    EXPECT_EQ(trim_space("\xff x \xa0"), "\xff x \xa0");
    EXPECT_EQ(trim_space("   "), "");
    EXPECT_EQ(trim_space(""), "");
}

TEST(DeviceFacts, AllElevenFactsTrimmed) {
    FakeSources sources;
    sources.os_release_text = "PRETTY_NAME=\" Debian \u00a0\"\nVERSION_ID=12\n";
    sources.kernel_info = KernelInfo{"x86_64 ", " 6.1.0"};
    sources.cpu = {"GenuineIntel", std::string("  Brand  ")};
    sources.topology = std::vector<CoreLocation>{{"0", "0"}, {"0", "1"}};
    sources.adapter_list = std::vector<Adapter>{adapter("eth0", 2, {1, 2, 3, 4, 5, 6}, true)};
    const TextMap expected{
        {"hw_model", "PC"},
        {"os_type", "linux"},
        {"os_arch", "x86_64"},
        {"os_name", "Debian"},
        {"os_version", "12 (6.1.0)"},
        {"kernel_version", "6.1.0"},
        {"cpu_id", "GenuineIntel"},
        {"cpu_name", "Total CPU"},
        {"cpu_brand", "Brand"},
        {"cpu_cores", "2"},
        {"mac_address", "010203040506"},
    };
    EXPECT_EQ(device_facts(sources), expected);
}

TEST(DeviceFacts, RunningSystemGivesWellFormedFacts) {
    const TextMap facts = device_facts(system_device_sources());
    EXPECT_EQ(facts.size(), 11u);
    EXPECT_EQ(facts.at("cpu_id").size(), 12u);
    EXPECT_EQ(facts.at("mac_address").size(), 12u);
    EXPECT_GE(std::stoi(facts.at("cpu_cores")), 1);
    for (const auto& [key, value] : facts) EXPECT_EQ(value, trim_space(value)) << key;
}

}  // namespace
}  // namespace vostrel
