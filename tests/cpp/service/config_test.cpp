#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/config.hpp"
#include "test_support.hpp"

namespace service {
namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
  protected:
    ConfigTest()
        : dir(fs::temp_directory_path() / ("vostrel-config-" + std::to_string(::getpid()))) {
        fs::create_directories(dir / "keys");
        write("keys/sign.txt", testing::test_secret() + "\n");
        write("keys/tencent.txt", "tencent-key\n");
    }
    ~ConfigTest() override {
        fs::remove_all(dir);
        ::unsetenv("VOSTREL_SIGN_SECRET");
        ::unsetenv("VOSTREL_MAX_DEVICES");
    }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    }
    shell::Result<Config> parse(const std::string& extra) {
        return parse_config(
            R"({"database": "sqlite:data/v.db", "sign_secret_file": "keys/sign.txt")" + extra + "}",
            dir.string());
    }
    fs::path dir;
};

TEST_F(ConfigTest, ReadsSecretsFromFilesBesideTheConfiguration) {
    auto config = parse(R"(, "listen": "127.0.0.1:9000", "daily_quota": 7, "text_engine": "xunfei",
        "vendors": {"tencent": {"secret_id": "id", "secret_key_file": "keys/tencent.txt"}})");
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config.value().sign_secret, testing::test_secret());
    EXPECT_EQ(config.value().tencent.secret_key, "tencent-key");
    EXPECT_EQ(config.value().database, "sqlite:" + (dir / "data/v.db").string());
    EXPECT_EQ(config.value().listen_port, 9000);
    EXPECT_EQ(config.value().daily_quota, 7);
    EXPECT_EQ(config.value().text_engine, "xunfei");
}

TEST_F(ConfigTest, EnvironmentTakesPrecedence) {
    const std::string other(75, 'e');
    ::setenv("VOSTREL_SIGN_SECRET", other.c_str(), 1);
    auto config = parse("");
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config.value().sign_secret, other);
    EXPECT_EQ(config.value().max_devices, 5);  // the default
    EXPECT_EQ(parse(R"(, "max_devices": 2)").value().max_devices, 2);
    ::setenv("VOSTREL_MAX_DEVICES", "0", 1);
    config = parse(R"(, "max_devices": 2)");
    ASSERT_TRUE(config.ok()) << config.error();
    EXPECT_EQ(config.value().max_devices, 0);
    ::setenv("VOSTREL_MAX_DEVICES", "two", 1);
    EXPECT_FALSE(parse("").ok());
}

TEST_F(ConfigTest, RefusesWhatCannotServeSafely) {
    struct Case {
        const char* what;
        std::string extra;
    } cases[] = {
        {"plain HTTP on every address", R"(, "listen": "0.0.0.0:18080")"},
        {"plain HTTP on a public address", R"(, "listen": "192.0.2.1:18080")"},
        {"no port", R"(, "listen": "127.0.0.1")"},
        {"bad port", R"(, "listen": "127.0.0.1:70000")"},
        {"unknown engine", R"(, "text_engine": "other")"},
        {"negative quota", R"(, "daily_quota": -1)"},
        {"negative device limit", R"(, "max_devices": -1)"},
        {"missing key file", R"(, "vendors": {"youdao": {"app_secret_file": "keys/none.txt"}})"},
        {"tls without key", R"(, "tls": {"cert": "c.pem"})"},
        {"wrong type", R"(, "daily_quota": "many")"},
        {"vendor URL without scheme",
         R"(, "vendors": {"tencent": {"url": "ocr.tencentcloudapi.com"}})"},
        {"vendor URL of another scheme", R"(, "vendors": {"youdao": {"url": "ftp://x/ocrapi"}})"},
    };
    for (const auto& c : cases) EXPECT_FALSE(parse(c.extra).ok()) << c.what;
    write("keys/short.txt", "too short\n");
    EXPECT_FALSE(parse_config(R"({"database": "sqlite:x", "sign_secret_file": "keys/short.txt"})",
                              dir.string())
                     .ok());
    EXPECT_FALSE(parse_config(R"({"database": "mysql://x", "sign_secret_file": "keys/sign.txt"})",
                              dir.string())
                     .ok());
    // With TLS any address may be served.
    EXPECT_TRUE(
        parse(R"(, "listen": "0.0.0.0:443", "tls": {"cert": "c.pem", "key": "k.pem"})").ok());
}

}  // namespace
}  // namespace service
