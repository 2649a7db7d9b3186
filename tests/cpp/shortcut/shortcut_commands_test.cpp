// The two shortcut commands and the pages' shortcut plugin, over the registry with fake key
// grabs: answers, the shared refusal, what a press does, and release by the page.
#include <gtest/gtest.h>

#include <future>

#include "shell/core/shortcuts.hpp"
#include "shell/core/shortcuts_plugin.hpp"
#include "src/cmds/bodies.hpp"
#include "tests/cpp/shortcut/fake_grabber.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using vostrel::testing::FakeGrabber;

class ShortcutCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        f.platform->dispatcher_.inline_posts = true;
        f.app->manage(std::make_shared<shell::Shortcuts>(f.platform->dispatcher_,
                                                         std::make_unique<FakeGrabber>(keys)));
        shell::install_global_shortcut_plugin(*f.app);
        shell::WindowSpec spec;
        spec.label = "quick";
        spec.visible = false;
        ASSERT_TRUE(f.platform->windows_.build(spec));
    }
    void press(const std::string& gtk) {
        ASSERT_TRUE(keys->grabbed.count(gtk)) << gtk;
        keys->grabbed.at(gtk)();
    }
    shell::Outcome plugin(const std::string& op, json args) {
        auto promise = std::make_shared<std::promise<shell::Outcome>>();
        auto future = promise->get_future();
        f.app->handle_call(shell::CommandCall{
            "plugin:globalShortcut|" + op, std::move(args), "settings",
            shell::Responder([promise](shell::Outcome o) { promise->set_value(std::move(o)); })});
        return future.get();
    }
    static json resolved(const shell::Outcome& o) {
        auto* v = std::get_if<json>(&o);
        return v ? *v : json("(rejected: " + std::get<shell::Rejection>(o).message + ")");
    }
    static std::string rejection(const shell::Outcome& o) {
        auto* r = std::get_if<shell::Rejection>(&o);
        return r ? r->message : "(resolved)";
    }

    testing_support::FakeApp f;
    std::shared_ptr<FakeGrabber::Shared> keys = std::make_shared<FakeGrabber::Shared>();
};

TEST_F(ShortcutCommands, AnswerTheirSuccessTextsAndShareOneRefusal) {
    auto capture = vostrel::cmds::run_set_capture_shortcut(*f.app, "Control + Alt + F2");
    ASSERT_TRUE(capture.ok());
    EXPECT_EQ(capture.value(), json("set capture shortcut success"));
    auto toggle =
        vostrel::cmds::run_set_toggle_window_visible_shortcut(*f.app, "quick", "ctrl+alt+f2");
    ASSERT_FALSE(toggle.ok());
    EXPECT_EQ(toggle.error(), "Unable to register accelerator with `RegisterHotKey`.");
    toggle = vostrel::cmds::run_set_toggle_window_visible_shortcut(*f.app, "quick", "Alt + F3");
    ASSERT_TRUE(toggle.ok());
    EXPECT_EQ(toggle.value(), json("set window visible shortcut success"));
    auto bad = vostrel::cmds::run_set_capture_shortcut(*f.app, "Control + Foo");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "invalid shortcut \"Control + Foo\": unknown name \"Foo\"");
}

TEST_F(ShortcutCommands, TheToggleShowsAndHidesInTurnAndIgnoresAMissingWindow) {
    ASSERT_TRUE(vostrel::cmds::run_set_toggle_window_visible_shortcut(*f.app, "quick", "F4").ok());
    ASSERT_TRUE(
        vostrel::cmds::run_set_toggle_window_visible_shortcut(*f.app, "nowhere", "F5").ok());
    auto* quick = f.platform->windows_.fake("quick");
    press("F4");  // a held key repeats: each repeat toggles again
    EXPECT_TRUE(quick->visible);
    press("F4");
    EXPECT_FALSE(quick->visible);
    press("F4");
    EXPECT_TRUE(quick->visible);
    press("F5");
    EXPECT_EQ(quick->calls, (std::vector<std::string>{"unminimize", "show", "focus", "hide",
                                                      "unminimize", "show", "focus"}));
}

TEST_F(ShortcutCommands, ThePageReleasesTheOldCombinationAfterTheNewOneIsIn) {
    ASSERT_TRUE(vostrel::cmds::run_set_toggle_window_visible_shortcut(*f.app, "quick", "F6").ok());
    ASSERT_TRUE(vostrel::cmds::run_set_toggle_window_visible_shortcut(*f.app, "quick", "F7").ok());
    EXPECT_EQ(resolved(plugin("is_registered", {{"shortcut", "f6"}})), json(true));
    EXPECT_EQ(resolved(plugin("unregister", {{"shortcut", "F6"}})), json(nullptr));
    EXPECT_FALSE(keys->grabbed.count("F6"));
    EXPECT_EQ(resolved(plugin("is_registered", {{"shortcut", "F6"}})), json(false));
    press("F7");
    EXPECT_TRUE(f.platform->windows_.fake("quick")->visible);
    // Unknown and empty texts are accepted and change nothing.
    EXPECT_EQ(resolved(plugin("unregister", {{"shortcut", ""}})), json(nullptr));
    EXPECT_EQ(resolved(plugin("unregister", {{"shortcut", "F9"}})), json(nullptr));
    EXPECT_TRUE(keys->grabbed.count("F7"));
    EXPECT_EQ(resolved(plugin("unregister_all", json::object())), json(nullptr));
    EXPECT_TRUE(keys->grabbed.empty());
}

TEST_F(ShortcutCommands, APageRegistrationAnnouncesPressesToThatPage) {
    EXPECT_EQ(resolved(plugin("register", {{"shortcut", "Shift+F8"}})), json(nullptr));
    EXPECT_EQ(rejection(plugin("register", {{"shortcut", "shift + f8"}})),
              "Unable to register accelerator with `RegisterHotKey`.");
    shell::WindowSpec spec;
    spec.label = "settings";
    ASSERT_TRUE(f.platform->windows_.build(spec));
    press("<Shift>F8");
    auto& scripts = f.platform->windows_.fake("settings")->scripts;
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_NE(scripts[0].find("global-shortcut://pressed"), std::string::npos);
    EXPECT_NE(scripts[0].find("Shift+F8"), std::string::npos);
    EXPECT_TRUE(f.platform->windows_.fake("quick")->scripts.empty());
}

TEST_F(ShortcutCommands, ThePluginRefusesBadCalls) {
    EXPECT_EQ(rejection(plugin("register", json::object())),
              "plugin:globalShortcut|register needs a text `shortcut`");
    EXPECT_EQ(rejection(plugin("unregister", {{"shortcut", 5}})),
              "plugin:globalShortcut|unregister needs a text `shortcut`");
    EXPECT_EQ(rejection(plugin("grab", {{"shortcut", "F1"}})),
              "plugin:globalShortcut|grab is not an operation of the plugin");
}

}  // namespace
