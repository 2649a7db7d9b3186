// device_id from the machine id, the version-1 UUID and the "appid" file's life.
#include "src/utils/device/device_ids.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "src/utils/device/device_info.hpp"
#include "tests/cpp/device/fake_app.hpp"
#include "tests/cpp/device/fake_sources.hpp"

namespace vostrel {
namespace {

namespace fs = std::filesystem;
using testing::FakeSources;

const std::regex guid_form("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");

TEST(DeviceId, KeyedHashOfTheNormalisedMachineId) {
    // Worked out apart: HMAC-SHA256(key = machine id, "com.kavro.vostrelwin"), first 16 bytes.
    const std::string expected = "2d58b31d-e4be-2ebb-71d8-506714e7937d";
    for (const char* raw :
         {"0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef\n",
          "  0123456789ABCDEF0123456789ABCDEF \n"}) {
        auto id = device_id_from_machine_id(std::string(raw));
        ASSERT_TRUE(id.ok()) << raw;
        EXPECT_EQ(id.value(), expected) << raw;
    }
    auto other = device_id_from_machine_id(std::string("0123456789abcdef0123456789abcdee"));
    ASSERT_TRUE(other.ok());
    EXPECT_NE(other.value(), expected);
    EXPECT_TRUE(std::regex_match(other.value(), guid_form));
}

TEST(DeviceId, UnreadableOrEmptyMachineIdFails) {
    EXPECT_FALSE(device_id_from_machine_id(std::nullopt).ok());
    EXPECT_FALSE(device_id_from_machine_id(std::string(" \n")).ok());
}

int field(const std::string& uuid, std::size_t at, std::size_t digits) {
    return std::stoi(uuid.substr(at, digits), nullptr, 16);
}

TEST(Uuid, VersionOneLayout) {
    const std::array<std::uint8_t, 6> node{0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
    // The epoch is 0x01B21DD213814000 intervals after the Gregorian start.
    EXPECT_EQ(uuid_v1({0, 0}, 0, node), "13814000-1dd2-11b2-8000-525400123456");
    // Worked out apart with Python's uuid.UUID(fields=...).
    EXPECT_EQ(uuid_v1({1767170000, 123456789}, 0xBEEF, node),
              "5ca7de87-e623-11f0-bef1-525400123456");
    const std::pair<std::uint16_t, int> clocks[] = {
        {0, 0}, {16382, 16382}, {16383, 0}, {16384, 1}, {0xFFFF, 3}};
    for (const auto& [random, clock] : clocks) {
        const std::string uuid = uuid_v1({1767170000, 999999999}, random, node);
        EXPECT_TRUE(std::regex_match(uuid, guid_form)) << uuid;
        EXPECT_EQ(uuid[14], '1') << uuid;
        const int high = field(uuid, 19, 2);
        EXPECT_EQ(high >> 6, 2) << uuid;  // variant 10
        EXPECT_EQ((high & 0x3F) << 8 | field(uuid, 21, 2), clock) << uuid;
    }
}

class AppIdFile : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/vostrel-appid-XXXXXX";
        m_folder = ::mkdtemp(pattern);
        m_file = m_folder / "com.kavro.vostrelwin" / "appid";
    }
    void TearDown() override { fs::remove_all(m_folder); }
    void write(const std::string& content) {
        fs::create_directories(m_file.parent_path());
        std::ofstream(m_file, std::ios::binary) << content;
    }
    std::string content() const {
        std::ifstream in(m_file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_folder;
    fs::path m_file;
    FakeSources m_sources;
};

TEST_F(AppIdFile, CreatedWhenMissingAndKeptAfterwards) {
    m_sources.adapter_list =
        std::vector<Adapter>{{"eth0", 2, {0x52, 0x54, 0, 0x12, 0xAB, 0x34}, true}};
    auto first = load_or_create_appid(m_file, m_sources);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_TRUE(std::regex_match(first.value(), guid_form));
    EXPECT_EQ(first.value().substr(24), "52540012ab34");
    EXPECT_EQ(content(), first.value());  // 36 characters, no line end
    struct stat info {};
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    m_sources.moment = Moment{1867170000, 0};
    auto second = load_or_create_appid(m_file, m_sources);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), first.value());
}

TEST_F(AppIdFile, RandomNodeWithoutAnAdapterAddress) {
    for (auto list : {shell::Result<std::vector<Adapter>>(shell::make_error("no list")),
                      shell::Result<std::vector<Adapter>>(std::vector<Adapter>{
                          {"lo", 1, std::vector<std::uint8_t>(6, 0), false}})}) {
        fs::remove(m_file);
        m_sources.adapter_list = list;
        m_sources.next_random = 0x10;
        auto id = load_or_create_appid(m_file, m_sources);
        ASSERT_TRUE(id.ok());
        // Two bytes for the clock sequence, then six for the node, as they come.
        EXPECT_EQ(id.value().substr(19), "9011-121314151617");
    }
}

TEST_F(AppIdFile, ExistingContentIsTrimmedAndLeftAlone) {
    const std::pair<const char*, const char*> cases[] = {
        {"6f9619ff-8b86-1011-b42d-00c04fc964ff\n", "6f9619ff-8b86-1011-b42d-00c04fc964ff"},
        {"  hand-written id \r\n", "hand-written id"},
        {"", ""},
    };
    for (const auto& [stored, app_id] : cases) {
        write(stored);
        auto id = load_or_create_appid(m_file, m_sources);
        ASSERT_TRUE(id.ok());
        EXPECT_EQ(id.value(), app_id);
        EXPECT_EQ(content(), stored);
    }
}

TEST_F(AppIdFile, ContentThatIsNotUtf8IsReplaced) {
    write("\xff\xfe\x00garbage");
    auto id = load_or_create_appid(m_file, m_sources);
    ASSERT_TRUE(id.ok());
    EXPECT_TRUE(std::regex_match(id.value(), guid_form));
    EXPECT_EQ(content(), id.value());
}

TEST_F(AppIdFile, ClockBefore1970AndUnwritableFolderFail) {
    m_sources.moment = std::nullopt;
    auto early = load_or_create_appid(m_file, m_sources);
    ASSERT_FALSE(early.ok());
    EXPECT_EQ(early.error(), "Time went backwards");
    EXPECT_FALSE(fs::exists(m_file));

    m_sources.moment = Moment{1767170000, 0};
    std::ofstream(m_folder / "blocker") << "a file where a folder should be";
    EXPECT_FALSE(load_or_create_appid(m_folder / "blocker" / "appid", m_sources).ok());
}

TEST_F(AppIdFile, GetAppidUsesTheRoamingDataFolder) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
    auto app = testing::make_fake_app(1);
    auto first = get_appid(*app);
    auto second = get_appid(*app);
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(content(), first.value());
    EXPECT_EQ(second.value(), first.value());
}

}  // namespace
}  // namespace vostrel
