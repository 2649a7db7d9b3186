#include "shell/core/updater/semver.hpp"

#include <gtest/gtest.h>

namespace {

using shell::updater::parse_semver;

TEST(SemVer, OrdersAsTheStandardSays) {
    // Each version ranks below the next one.
    const std::vector<std::string> ascending = {
        "0.2.7",
        "0.2.8",
        "0.2.10",
        "0.3.0",
        "0.10.0",
        "1.0.0-alpha",
        "1.0.0-alpha.1",
        "1.0.0-alpha.beta",
        "1.0.0-beta",
        "1.0.0-beta.2",
        "1.0.0-beta.11",
        "1.0.0-rc.1",
        "1.0.0",
        "2.0.0",
        "18446744073709551615.0.0",
    };
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        const auto a = parse_semver(ascending[i]), b = parse_semver(ascending[i + 1]);
        ASSERT_TRUE(a && b) << ascending[i] << " " << ascending[i + 1];
        EXPECT_LT(*a, *b) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(*b, *a);
    }
    // Build metadata does not count.
    EXPECT_EQ(*parse_semver("1.2.3+build.5"), *parse_semver("1.2.3"));
    EXPECT_EQ(parse_semver("1.2.3-rc.1+x")->text(), "1.2.3-rc.1+x");
}

TEST(SemVer, RefusesWhatIsNotASemanticVersion) {
    for (const char* text :
         {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01",
          "1.2.3-a..b", "1.2.3+", "1.2.3-a_b", " 1.2.3", "1.2.x", "18446744073709551616.0.0"}) {
        EXPECT_FALSE(parse_semver(text)) << text;
    }
}

}  // namespace
