// The command bridge: names, argument rules and rejection texts, answered through a fake
// platform so no display is needed.
#include <gtest/gtest.h>

#include <future>

#include "src/cmds/dispatch.hpp"
#include "src/states/states.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using testing_support::FakeApp;

struct Answered {
    bool ok;
    json value;
    std::string error;
};

Answered call(shell::App& app, testing_support::FakePlatform& platform, const std::string& cmd,
              json args) {
    auto promise = std::make_shared<std::promise<Answered>>();
    auto future = promise->get_future();
    shell::Responder responder([promise](shell::Outcome outcome) {
        if (auto* v = std::get_if<json>(&outcome)) {
            promise->set_value({true, *v, ""});
        } else {
            promise->set_value({false, json(), std::get<shell::Rejection>(outcome).message});
        }
    });
    vostrel::cmds::dispatch_command(app,
                                    shell::CommandCall{cmd, std::move(args), "main", responder});
    responder = {};
    // Task bodies post to the loop and may wait for it: keep running it until answered.
    while (future.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        platform.dispatcher_.run_pending();
    }
    return future.get();
}

class DispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.app->manage(vostrel::make_global_state());
        shell::WindowSpec spec;
        spec.label = "settings";
        spec.visible = false;
        ASSERT_TRUE(f.platform->windows_.build(spec));
    }
    Answered run(const std::string& cmd, json args) { return call(*f.app, *f.platform, cmd, args); }
    FakeApp f;
};

TEST_F(DispatchTest, UnknownNamesAreRejectedWithTheNameAsSent) {
    for (const std::string name : {"G_read", "g_read ", "", "show_windows", "plugin"}) {
        auto a = run(name, json::object());
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.error, "command " + name + " not found");
    }
    EXPECT_EQ(vostrel::cmds::command_names().size(), 13u);
    // Every name is known: with no arguments each is refused for its first key, not its name.
    for (const auto& name : vostrel::cmds::command_names()) {
        auto a = run(name, json::object());
        EXPECT_FALSE(a.ok) << name;
        EXPECT_EQ(a.error.rfind("invalid args `", 0), 0u) << a.error;
        EXPECT_NE(a.error.find("for command `" + name + "`: command " + name + " missing"),
                  std::string::npos)
            << a.error;
    }
}

TEST_F(DispatchTest, ArgumentErrorsNameKeyCommandAndDetail) {
    struct Case {
        std::string cmd;
        json args;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"show_window", json::object(),
         "invalid args `label` for command `show_window`: command show_window missing required key "
         "label"},
        {"show_window", json::array(),
         "invalid args `label` for command `show_window`: command show_window missing required key "
         "label"},
        {"set_tray_icon",
         {{"isProcessing", "true"}},
         "invalid args `isProcessing` for command `set_tray_icon`: invalid type: string \"true\", "
         "expected a boolean"},
        {"set_tray_icon",
         {{"isProcessing", nullptr}},
         "invalid args `isProcessing` for command `set_tray_icon`: invalid type: null, expected a "
         "boolean"},
        {"g_insert",
         {{"key", "k"}},
         "invalid args `value` for command `g_insert`: command g_insert missing required key "
         "value"},
        {"g_read",
         {{"key", 5}},
         "invalid args `key` for command `g_read`: invalid type: integer `5`, expected a string"},
        {"show_login_window", json::object(),
         "invalid args `section` for command `show_login_window`: command show_login_window "
         "missing required key section"},
        {"local_ocr",
         {{"lang", "en"}, {"dataurl", false}},
         "invalid args `dataurl` for command `local_ocr`: invalid type: boolean `false`, expected "
         "a string"},
    };
    for (const auto& c : cases) {
        auto a = run(c.cmd, c.args);
        EXPECT_FALSE(a.ok) << c.cmd;
        EXPECT_EQ(a.error, c.error);
    }
}

TEST_F(DispatchTest, GlobalStateReadsAndWrites) {
    EXPECT_EQ(run("g_read", {{"key", "capturing"}}).value, "false");
    EXPECT_EQ(run("g_read", {{"key", "processing"}}).value, "false");
    EXPECT_EQ(run("g_read", {{"key", "capture_mode"}}).value, "general");
    EXPECT_TRUE(run("g_read", {{"key", "never"}}).value.is_null());
    EXPECT_TRUE(run("g_insert", {{"key", "empty"}, {"value", ""}}).value.is_null());
    EXPECT_EQ(run("g_read", {{"key", "empty"}}).value, "");
    run("g_insert", {{"key", "processing"}, {"value", "yes"}});
    EXPECT_FALSE(vostrel::is_not_processing(*f.app));
}

TEST_F(DispatchTest, ShowWindowIgnoresExtraMembersAndShowsInOrder) {
    auto a = run("show_window", {{"label", "settings"}, {"handle", 5}, {"s", "x"}});
    ASSERT_TRUE(a.ok) << a.error;
    EXPECT_TRUE(a.value.is_null());
    f.platform->dispatcher_.run_pending();
    auto* w = f.platform->windows_.fake("settings");
    EXPECT_EQ(w->calls, (std::vector<std::string>{"unminimize", "show", "focus"}));
    EXPECT_TRUE(w->visible);
}

TEST_F(DispatchTest, ShowWindowOfAnUnknownLabelIsAnsweredWithAText) {
    auto a = run("show_window", {{"label", "login"}});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.error, "window login not found");
}

TEST(DescribeJsonValue, NamesEveryKind) {
    using vostrel::cmds::describe_json_value;
    EXPECT_EQ(describe_json_value(json()), "null");
    EXPECT_EQ(describe_json_value(json(1.5)), "floating point `1.5`");
    EXPECT_EQ(describe_json_value(json::array()), "sequence");
    EXPECT_EQ(describe_json_value(json::object()), "map");
}

}  // namespace
