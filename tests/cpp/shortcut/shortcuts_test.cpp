#include "shell/core/shortcuts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/cpp/shortcut/fake_grabber.hpp"
#include "tests/cpp/support/loop_thread.hpp"

namespace {

using vostrel::testing::FakeGrabber;
using vostrel::testing::LoopThread;

struct ShortcutRegistry : ::testing::Test {
    LoopThread loop;
    std::shared_ptr<FakeGrabber::Shared> keys = std::make_shared<FakeGrabber::Shared>();
    std::unique_ptr<shell::Shortcuts> shortcuts = std::make_unique<shell::Shortcuts>(
        loop, std::make_unique<FakeGrabber>(keys), std::chrono::milliseconds(300));

    // Presses the keys as the display would: the grab's callback, on the loop.
    void press(const std::string& gtk) {
        loop.run_and_wait([&] {
            auto it = keys->grabbed.find(gtk);
            ASSERT_NE(it, keys->grabbed.end()) << gtk << " is not grabbed";
            auto callback = it->second;
            callback();
        });
    }
    bool grabbed(const std::string& gtk) {
        bool out = false;
        loop.run_and_wait([&] { out = keys->grabbed.count(gtk) > 0; });
        return out;
    }
};

TEST_F(ShortcutRegistry, RegistersAndFiresOnEveryPressRepeatsIncluded) {
    int fired = 0;
    ASSERT_TRUE(shortcuts->register_shortcut("Ctrl+Alt+A", [&] { ++fired; }).ok());
    press("<Control><Alt>a");
    press("<Control><Alt>a");
    press("<Control><Alt>a");
    EXPECT_EQ(fired, 3);
    EXPECT_TRUE(shortcuts->is_registered("control + alt + a").value());
    EXPECT_FALSE(shortcuts->is_registered("Control+A").value());
}

TEST_F(ShortcutRegistry, RefusesTheSameCombinationInAnySpellingAndKeepsTheFirstHandler) {
    int first = 0, second = 0;
    ASSERT_TRUE(shortcuts->register_shortcut("Control + Shift + A", [&] { ++first; }).ok());
    auto again = shortcuts->register_shortcut("shift+CTRL+a", [&] { ++second; });
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "Unable to register accelerator with `RegisterHotKey`.");
    EXPECT_EQ(keys->grab_calls, 1);
    press("<Control><Shift>a");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(ShortcutRegistry, NewCombinationBesideTheOldUntilTheOldIsUnregistered) {
    int a = 0, b = 0;
    ASSERT_TRUE(shortcuts->register_shortcut("F7", [&] { ++a; }).ok());
    ASSERT_TRUE(shortcuts->register_shortcut("F8", [&] { ++b; }).ok());
    press("F7");
    press("F8");
    ASSERT_TRUE(shortcuts->unregister("f7").ok());
    EXPECT_FALSE(grabbed("F7"));
    press("F8");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // After release the combination can be taken again.
    EXPECT_TRUE(shortcuts->register_shortcut("F7", [] {}).ok());
}

TEST_F(ShortcutRegistry, UnregisteringWhatIsNotThereChangesNothing) {
    ASSERT_TRUE(shortcuts->register_shortcut("F9", [] {}).ok());
    for (const char* text : {"", "F10", "Ctrl+Foo", "Ctrl++"})
        EXPECT_TRUE(shortcuts->unregister(text).ok()) << text;
    EXPECT_TRUE(grabbed("F9"));
    EXPECT_FALSE(shortcuts->is_registered("Ctrl+Foo").value());
    ASSERT_TRUE(shortcuts->unregister_all().ok());
    EXPECT_FALSE(grabbed("F9"));
    EXPECT_FALSE(shortcuts->is_registered("F9").value());
}

TEST_F(ShortcutRegistry, RefusalsOfTheDisplayLeaveNothingBehind) {
    keys->held_elsewhere.insert("<Control>F11");
    keys->without_key_code.insert("F24");
    auto taken = shortcuts->register_shortcut("Ctrl+F11", [] {});
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error(), "Unable to register accelerator with `RegisterHotKey`.");
    auto no_code = shortcuts->register_shortcut("Shift+F24", [] {});
    ASSERT_FALSE(no_code.ok());
    EXPECT_EQ(no_code.error(), "Unable to register accelerator (unknown VKCode for this char).");
    EXPECT_FALSE(shortcuts->is_registered("Ctrl+F11").value());
    // The other client lets go: the same text now registers.
    keys->held_elsewhere.clear();
    EXPECT_TRUE(shortcuts->register_shortcut("Ctrl+F11", [] {}).ok());
}

TEST_F(ShortcutRegistry, BadTextIsRefusedBeforeTheLoopIsAsked) {
    auto bad = shortcuts->register_shortcut("Ctrl+A+B", [] {});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "invalid shortcut \"Ctrl+A+B\": more than one key (\"A\" and \"B\")");
    EXPECT_EQ(keys->grab_calls, 0);
}

TEST_F(ShortcutRegistry, ALoopThatIsGoneOrSilentAnswersItsText) {
    loop.set_mode(LoopThread::Mode::Dropping);
    auto gone = shortcuts->register_shortcut("F3", [] {});
    ASSERT_FALSE(gone.ok());
    EXPECT_EQ(gone.error(), "failed to send message to the webview");

    loop.set_mode(LoopThread::Mode::Silent);
    auto silent = shortcuts->register_shortcut("F4", [] {});
    ASSERT_FALSE(silent.ok());
    EXPECT_EQ(silent.error(), "failed to receive message from webview");
    // The late task must not grab what its caller was told had failed.
    loop.set_mode(LoopThread::Mode::Running);
    loop.wake_parked();
    EXPECT_FALSE(grabbed("F4"));
    EXPECT_FALSE(shortcuts->is_registered("F4").value());
}

TEST_F(ShortcutRegistry, ConcurrentRegistrationsOfOneCombinationLetExactlyOneIn) {
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (shortcuts->register_shortcut("Alt+Z", [] {}).ok()) ++ok;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok.load(), 1);
}

TEST_F(ShortcutRegistry, AHandlerMayUnregisterItself) {
    int fired = 0;
    ASSERT_TRUE(shortcuts
                    ->register_shortcut("F6",
                                        [&] {
                                            ++fired;
                                            (void)shortcuts->unregister("F6");
                                        })
                    .ok());
    press("F6");
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(grabbed("F6"));
}

}  // namespace
