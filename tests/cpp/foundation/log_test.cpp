// The log line format and the size rule applied when logging starts.
#include <gtest/gtest.h>

#include "shell/core/log.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"

namespace {

using shell::log::Level;
using testing_support::TempFolder;

TEST(Log, LineFormat) {
    // 2026-03-04 05:06:07 UTC
    EXPECT_EQ(shell::log::format_line(1772600767, "app::utils::capture", Level::Warn,
                                      "screenshot err: x"),
              "[2026-03-04][05:06:07][app::utils::capture][WARN] screenshot err: x");
    EXPECT_EQ(shell::log::level_name(Level::Trace), "TRACE");
    EXPECT_EQ(shell::log::parse_level(1), Level::Trace);
    EXPECT_EQ(shell::log::parse_level(5), Level::Error);
    EXPECT_FALSE(shell::log::parse_level(6).has_value());
}

TEST(Log, SizeRuleAtStartAndLevelFilter) {
    for (const std::size_t size : {std::size_t{40000}, std::size_t{40001}}) {
        TempFolder dir;
        dir.write("logs/Vostrel.log", std::string(size, 'x'));
        ASSERT_TRUE(shell::log::start(dir.path() / "logs", "Vostrel.log", 40000, Level::Info));
        shell::log::info("webview", "hello");
        shell::log::debug("webview", "dropped");
        shell::log::flush();
        const std::string text = dir.read("logs/Vostrel.log");
        const std::size_t kept = size == 40000 ? 40000 : 0;
        ASSERT_GE(text.size(), kept);
        EXPECT_EQ(text.substr(0, kept), std::string(kept, 'x')) << size;
        EXPECT_NE(text.find("[webview][INFO] hello\n"), std::string::npos);
        EXPECT_EQ(text.find("dropped"), std::string::npos);
    }
}

}  // namespace
