// The busy animation against a fake tray: frames in order from one thread at a time, the
// default icon back at the end, and a frame that cannot be shown ending it cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/core/tray_image.hpp"
#include "src/cmds/bodies.hpp"
#include "src/states/states.hpp"
#include "src/utils/tray/system_tray.hpp"
#include "src/utils/tray/tray_animation.hpp"
#include "src/utils/tray/tray_images.hpp"
#include "tests/cpp/support/fake_platform.hpp"
#include "tests/cpp/tray/fake_tray.hpp"

namespace {

using vostrel::testing::FakeTrayBackend;
constexpr int kDefault = -1;
constexpr int kUnknown = -2;

class TrayAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.platform->dispatcher_.inline_posts = true;  // icons reach the backend from any thread
        f.app->manage(vostrel::make_global_state());
        vostrel::build_system_tray(*f.app, "{}");
        shell::tray_of(*f.app)->attach(std::make_unique<FakeTrayBackend>(record));
        for (const auto& frame : vostrel::load_tray_loading_frames())
            frames.push_back(shell::decode_tray_image(frame).value().rgba);
        default_icon = shell::decode_tray_image(vostrel::default_tray_icon()).value().rgba;
    }
    void TearDown() override {
        vostrel::clear_processing(*f.app);
        vostrel::tray_animation(*f.app).join();
    }

    // Which picture each icon change showed: the frame's index, kDefault or kUnknown. The
    // first change (the start-up icon) is left out.
    std::vector<int> shown() {
        std::vector<int> out;
        auto icons = record->icons_now();
        for (std::size_t i = 1; i < icons.size(); ++i) out.push_back(which(icons[i].rgba));
        return out;
    }
    int which(const shell::Bytes& rgba) {
        if (rgba == default_icon) return kDefault;
        // Frames 18 and 19 are one picture: the first match is the earlier index, which the
        // order check below allows for.
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == rgba) return static_cast<int>(i);
        return kUnknown;
    }
    void wait_for_icons(std::size_t count) {
        for (int i = 0; i < 400 && record->icon_count() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(record->icon_count(), count);
    }
    void set(bool on) {
        auto answer = vostrel::cmds::run_set_tray_icon(*f.app, on);
        ASSERT_TRUE(answer.ok());
        EXPECT_TRUE(answer.value().is_null());
    }
    // Runs of frames, each starting at the first frame and following the list order.
    static void expect_runs_in_order(const std::vector<int>& seq, std::size_t frame_count = 30) {
        int expected = 0;
        for (std::size_t i = 0; i < seq.size(); ++i) {
            const int got = seq[i];
            ASSERT_NE(got, kUnknown) << "at " << i;
            if (got == kDefault) {
                expected = 0;
                continue;
            }
            // Frame 19 (index 18) shows frame 18's picture.
            const bool same_picture = frame_count == 30 && expected == 18 && got == 17;
            if (got == 0 && expected != 0) expected = 0;  // a newer thread took over
            EXPECT_TRUE(got == expected || same_picture) << "at " << i << ": " << got;
            expected = (expected + 1) % static_cast<int>(frame_count);
        }
    }

    testing_support::FakeApp f;
    std::shared_ptr<FakeTrayBackend::Record> record = std::make_shared<FakeTrayBackend::Record>();
    std::vector<shell::Bytes> frames;
    shell::Bytes default_icon;
};

TEST_F(TrayAnimationTest, FramesAreSixtyFourPixelIconsWithEighteenAndNineteenAlike) {
    auto raw = vostrel::load_tray_loading_frames();
    ASSERT_EQ(raw.size(), 30u);
    for (const auto& frame : raw) EXPECT_EQ(frame.size(), 16958u);
    EXPECT_EQ(raw[17], raw[18]);
    for (std::size_t i = 0; i + 1 < raw.size(); ++i)
        if (i != 17) {
            EXPECT_NE(raw[i], raw[i + 1]) << i;
        }
    auto image = shell::decode_tray_image(raw[0]).value();
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 64);
}

TEST_F(TrayAnimationTest, TrueTrueFalsePlaysOneRunThenTheDefaultIcon) {
    set(true);
    set(true);
    wait_for_icons(1 + 4);
    set(false);
    vostrel::tray_animation(*f.app).join();
    auto seq = shown();
    ASSERT_GE(seq.size(), 5u);
    EXPECT_EQ(seq.back(), kDefault);
    seq.pop_back();
    for (std::size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(seq[i], static_cast<int>(i));
}

TEST_F(TrayAnimationTest, FalseWhileIdleChangesNothing) {
    set(false);
    vostrel::tray_animation(*f.app).join();
    EXPECT_TRUE(shown().empty());
}

TEST_F(TrayAnimationTest, TrueThenFalseAtOnceStillShowsTheFirstFrame) {
    set(true);
    set(false);
    vostrel::tray_animation(*f.app).join();
    auto seq = shown();
    // The thread may see the false before its first sleep; if it sleeps first it shows
    // the first frame once.
    if (seq.size() == 2) {
        EXPECT_EQ(seq[0], 0);
    }
    EXPECT_EQ(seq.back(), kDefault);
    EXPECT_LE(seq.size(), 2u);
}

TEST_F(TrayAnimationTest, TwentyConcurrentTruesStartOneThread) {
    std::vector<std::thread> callers;
    for (int i = 0; i < 20; ++i) callers.emplace_back([this] { set(true); });
    for (auto& t : callers) t.join();
    wait_for_icons(1 + 3);
    set(false);
    vostrel::tray_animation(*f.app).join();
    auto seq = shown();
    ASSERT_EQ(seq.back(), kDefault);
    seq.pop_back();
    // Two threads would show every frame twice or interleave their indexes.
    for (std::size_t i = 0; i < seq.size(); ++i) EXPECT_EQ(seq[i], static_cast<int>(i));
}

TEST_F(TrayAnimationTest, ANewTrueTakesOverInsteadOfASecondAnimation) {
    set(true);
    wait_for_icons(1 + 3);
    // Both arrive between two checks of the playing thread.
    set(false);
    set(true);
    wait_for_icons(record->icon_count() + 3);
    set(false);
    vostrel::tray_animation(*f.app).join();
    auto seq = shown();
    EXPECT_EQ(seq.back(), kDefault);
    expect_runs_in_order(seq);
}

TEST_F(TrayAnimationTest, AfterTheLastFrameTheFirstComesAgain) {
    auto three = vostrel::load_tray_loading_frames();
    three.resize(3);
    (void)vostrel::begin_processing(*f.app);
    vostrel::tray_animation(*f.app).start(*f.app, three);
    wait_for_icons(1 + 7);
    vostrel::clear_processing(*f.app);
    vostrel::tray_animation(*f.app).join();
    auto seq = shown();
    ASSERT_GE(seq.size(), 8u);
    EXPECT_EQ(std::vector<int>(seq.begin(), seq.begin() + 7),
              (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(seq.back(), kDefault);
}

TEST_F(TrayAnimationTest, AFrameThatCannotBeShownEndsTheAnimationAndClearsTheFlag) {
    auto broken = vostrel::load_tray_loading_frames();
    broken[1] = vostrel::IconBytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'};
    (void)vostrel::begin_processing(*f.app);
    vostrel::tray_animation(*f.app).start(*f.app, broken);
    vostrel::tray_animation(*f.app).join();  // ends by itself
    EXPECT_EQ(shown(), (std::vector<int>{0, kDefault}));
    EXPECT_TRUE(vostrel::is_not_processing(*f.app));
    // So the next true animates again.
    set(true);
    wait_for_icons(1 + 2 + 1);
}

TEST(TrayAnimationOwner, FirstUsesAtOnceShareOneAnimation) {
    // Two animations would each run a thread; the replaced one would also be left dangling.
    for (int round = 0; round < 100; ++round) {
        testing_support::FakeApp fresh;
        constexpr int kThreads = 8;
        std::atomic<int> ready{0};
        std::vector<vostrel::TrayAnimation*> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                seen[i] = &vostrel::tray_animation(*fresh.app);
            });
        for (auto& t : threads) t.join();
        for (auto* animation : seen)
            ASSERT_EQ(animation, &vostrel::tray_animation(*fresh.app)) << "round " << round;
    }
}

}  // namespace
