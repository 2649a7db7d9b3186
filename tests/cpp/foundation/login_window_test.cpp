// The login window: built on request, brought forward while open, built afresh after a close.
#include <gtest/gtest.h>

#include "src/cmds/bodies.hpp"
#include "src/utils/window/windows.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using testing_support::FakeApp;
using Calls = std::vector<std::string>;

class LoginWindowTest : public ::testing::Test {
  protected:
    testing_support::FakeWindows& windows() { return f.platform->windows_; }
    std::size_t run_loop() { return f.platform->dispatcher_.run_pending(); }
    // The command as a page sends it, from a worker thread.
    void request(const std::string& section, const std::string& service) {
        std::thread worker([&] {
            auto answer = vostrel::cmds::run_show_login_window(*f.app, section, service);
            ASSERT_TRUE(answer.ok());
            EXPECT_TRUE(answer.value().is_null());
        });
        worker.join();
    }
    FakeApp f;
};

TEST_F(LoginWindowTest, BuildsTheLoginRowShownOnTheLoginPage) {
    request("login", "single");
    EXPECT_EQ(windows().find("login"), nullptr);  // posted, not built on the worker
    run_loop();
    auto* login = windows().fake("login");
    ASSERT_NE(login, nullptr);
    const auto& spec = login->spec;
    EXPECT_EQ(spec.url, "/login?section=login&service=single");
    EXPECT_EQ(spec.title, "Vostrel");
    EXPECT_EQ(std::make_pair(spec.width, spec.height), std::make_pair(700, 490));
    EXPECT_EQ(spec.min_size, std::make_optional(std::make_pair(700, 490)));
    EXPECT_FALSE(spec.resizable);
    EXPECT_TRUE(spec.skip_taskbar);
    EXPECT_TRUE(spec.visible);
    EXPECT_FALSE(spec.maximized);
    EXPECT_FALSE(spec.always_on_top);
    // Opened by a click in another window: the keys the user types next must reach it.
    EXPECT_EQ(login->calls, Calls{"focus"});
}

// Each text is one query value whatever it holds, so the page reads back what was sent.
TEST_F(LoginWindowTest, PercentEncodesEachQueryValue) {
    struct Case {
        std::string section, service, url;
    };
    const std::vector<Case> cases = {
        {"", "", "/login?section=&service="},
        {"a&service=evil", "x#y", "/login?section=a%26service%3Devil&service=x%23y"},
        {"two words?", "100%", "/login?section=two%20words%3F&service=100%25"},
        {"登录", "A-z_0.9~", "/login?section=%E7%99%BB%E5%BD%95&service=A-z_0.9~"},
        {"../settings", "/", "/login?section=..%2Fsettings&service=%2F"},
    };
    for (const auto& c : cases) {
        vostrel::open_login_window(*f.app, c.section, c.service);
        run_loop();
        ASSERT_NE(windows().fake("login"), nullptr) << c.section;
        EXPECT_EQ(windows().fake("login")->spec.url, c.url);
        windows().windows.erase("login");  // closed for good, as the window's destroy does
    }
}

TEST_F(LoginWindowTest, BringsTheOpenWindowForwardWithoutChangingItsPage) {
    request("login", "single");
    run_loop();
    auto* login = windows().fake("login");
    login->visible = false;  // hidden or minimised by the user
    login->calls.clear();
    request("other", "texts");
    run_loop();
    EXPECT_EQ(windows().fake("login"), login);
    EXPECT_EQ(login->spec.url, "/login?section=login&service=single");
    EXPECT_EQ(login->calls, (Calls{"unminimize", "show", "focus"}));
    EXPECT_TRUE(login->visible);
    EXPECT_EQ(login->scripts, Calls{});  // no reload
}

// Both requests find no window when they arrive; the look-up and the build happen in one
// main-loop step, so the second one brings forward what the first built.
TEST_F(LoginWindowTest, TwoRequestsAtOnceBuildOneWindow) {
    std::thread a([&] { vostrel::open_login_window(*f.app, "first", "a"); });
    std::thread b([&] { vostrel::open_login_window(*f.app, "second", "b"); });
    a.join();
    b.join();
    EXPECT_EQ(run_loop(), 2u);
    EXPECT_EQ(windows().order, Calls{"login"});
    const auto& url = windows().fake("login")->spec.url;
    EXPECT_TRUE(url == "/login?section=first&service=a" || url == "/login?section=second&service=b")
        << url;
    EXPECT_EQ(windows().fake("login")->calls, (Calls{"focus", "unminimize", "show", "focus"}));
}

TEST_F(LoginWindowTest, AfterACloseTheNextRequestBuildsAFreshWindowWithItsTexts) {
    request("login", "single");
    run_loop();
    windows().windows.erase("login");
    request("login", "again");
    run_loop();
    EXPECT_EQ(windows().order, (Calls{"login", "login"}));
    EXPECT_EQ(windows().fake("login")->spec.url, "/login?section=login&service=again");
    EXPECT_EQ(windows().fake("login")->calls, Calls{"focus"});
}

TEST_F(LoginWindowTest, AWindowThatCannotBeBuiltEndsTheProcessWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    windows().fail_builds = true;
    EXPECT_EXIT(
        {
            vostrel::open_login_window(*f.app, "login", "single");
            run_loop();
        },
        ::testing::ExitedWithCode(101), "error build login window");
}

}  // namespace
