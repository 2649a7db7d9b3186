// The shared maps' operations: flags compare whole texts, and a merge is one step for readers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "src/states/states.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using testing_support::FakeApp;
using vostrel::TextMap;

TEST(GlobalStateOps, FlagsAreExactTexts) {
    FakeApp f;
    f.app->manage(vostrel::make_global_state());
    shell::App& app = *f.app;
    EXPECT_TRUE(vostrel::is_not_processing(app));
    EXPECT_TRUE(vostrel::is_not_capturing(app));
    EXPECT_EQ(vostrel::get_capture_mode(app), "general");

    EXPECT_FALSE(vostrel::begin_processing(app));
    EXPECT_TRUE(vostrel::begin_processing(app));
    vostrel::clear_processing(app);
    EXPECT_TRUE(vostrel::is_not_processing(app));

    auto& global = app.state<vostrel::GlobalState>();
    for (const std::string value : {"False", "", "yes", " false"}) {
        vostrel::g_insert(global, "processing", value);
        vostrel::g_insert(global, "capturing", value);
        EXPECT_FALSE(vostrel::is_not_processing(app)) << value;
        EXPECT_FALSE(vostrel::is_not_capturing(app)) << value;
        EXPECT_FALSE(vostrel::begin_processing(app)) << value;  // only "true" counts as busy
    }
    vostrel::begin_capturing(app);
    EXPECT_FALSE(vostrel::is_not_capturing(app));
    vostrel::clear_capturing(app);
    EXPECT_TRUE(vostrel::is_not_capturing(app));
    vostrel::set_capture_mode(app, "dynamic");
    EXPECT_EQ(vostrel::g_read(global, "capture_mode"), "dynamic");
}

TEST(DeviceStateOps, MergeReplacesAndSnapshotsNeverSeeHalfAMerge) {
    FakeApp f;
    f.app->manage(
        std::make_shared<vostrel::DeviceState>(TextMap{{"a", "0"}, {"b", "0"}, {"c", "c"}}));
    shell::App& app = *f.app;
    vostrel::merge_device_info(app, {{"a", "1"}, {"new", "n"}});
    auto snap = vostrel::device_info_snapshot(app);
    EXPECT_EQ(snap, (TextMap{{"a", "1"}, {"b", "0"}, {"c", "c"}, {"new", "n"}}));
    snap["a"] = "changed";  // a copy: the map keeps its value
    EXPECT_EQ(vostrel::device_info_snapshot(app)["a"], "1");

    vostrel::merge_device_info(app, {{"a", "x"}, {"b", "x"}});
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            const std::string v = std::to_string(i);
            vostrel::merge_device_info(app, {{"a", v}, {"b", v}});
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        auto s = vostrel::device_info_snapshot(app);
        if (s["a"] != s["b"]) ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
