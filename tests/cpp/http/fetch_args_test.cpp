// The fetch arguments' timeout forms, which the wire tests cannot tell apart.
#include <gtest/gtest.h>

#include "shell/core/http_request.hpp"

namespace vostrel {
namespace {

using nlohmann::json;

TEST(FetchArgs, TimeoutForms) {
    const std::pair<json, long> cases[] = {
        {nullptr, -1},
        {0, -1},
        {{{"secs", 0}, {"nanos", 0}}, -1},
        {1, 1000},
        {2.5, 2500},
        {{{"secs", 60}, {"nanos", 0}}, 60000},
        {{{"secs", 0}, {"nanos", 500000}}, 1},  // never rounded down to "no limit"
        {{{"secs", 1}, {"nanos", 1}}, 1000},
        {0.3, 300},
    };
    for (const auto& [timeout, ms] : cases) {
        auto request =
            shell::parse_fetch_args({{"url", "http://127.0.0.1/"}, {"timeout", timeout}});
        ASSERT_TRUE(request.ok()) << timeout.dump() << ": " << request.error();
        EXPECT_EQ(request.value().timeout ? request.value().timeout->count() : -1, ms)
            << timeout.dump();
    }
}

}  // namespace
}  // namespace vostrel
