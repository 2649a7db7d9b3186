// The application model's promises to the pages: every call is answered once, a failing body
// is rejected with its text and takes nothing else down, and the store's change reaches native
// listeners on the worker that made it.
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "shell/core/settings_store.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"
#include "tests/cpp/page_plugins/page_plugin_call.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using testing_support::answer;
using testing_support::call_plugin;
using testing_support::FakeApp;
using testing_support::rejection;

TEST(AppCalls, RoutesByNameAndAnswersEveryCallOnce) {
    FakeApp f;
    std::vector<std::string> errors;
    f.app->set_error_reporter([&](const std::string& text) { errors.push_back(text); });
    f.app->register_plugin("echo", [](const std::string& op, shell::CommandCall call) {
        call.responder.resolve(op);
        call.responder.reject("second answer");  // dropped: the first one wins
    });
    f.app->set_command_handler([&f](shell::CommandCall call) {
        const std::string cmd = call.cmd;
        f.app->spawn_call(std::move(call), [cmd](shell::CommandCall& c) {
            if (cmd == "throws") throw std::runtime_error("body failed: disk gone");
            if (cmd == "drops") return;  // never answers
            c.responder.resolve(cmd);
        });
    });

    f.app->register_plugin("broken", [](const std::string&, shell::CommandCall) {
        throw std::runtime_error("plugin fell over");
    });
    EXPECT_EQ(answer(call_plugin(*f.app, "plugin:echo|op", json::object())), "op");
    EXPECT_EQ(rejection(call_plugin(*f.app, "plugin:broken|op", json::object())),
              "plugin fell over");
    EXPECT_EQ(rejection(call_plugin(*f.app, "plugin:none|get", json::object())),
              "plugin none not found");
    EXPECT_EQ(rejection(call_plugin(*f.app, "throws", json::object())), "body failed: disk gone");
    EXPECT_EQ(rejection(call_plugin(*f.app, "drops", json::object())),
              "the call was dropped without an answer");
    // The workers are all still there: later calls are answered.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(answer(call_plugin(*f.app, "ok", json::object())), "ok");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "plugin broken|op: plugin fell over");
    EXPECT_EQ(errors[1], "command throws failed: body failed: disk gone");
}

TEST(Dispatcher, PostAndWaitRunsOnTheLoopOrTimesOut) {
    FakeApp f;
    shell::Dispatcher& loop = f.app->dispatcher();
    EXPECT_EQ(loop.post_and_wait([] { return 1; }), 1);  // on the loop itself: inline

    using namespace std::chrono_literals;
    auto from_worker = std::async(std::launch::async, [&loop] {
        return loop.post_and_wait([&loop] { return loop.on_main_thread(); }, 10s);
    });
    while (from_worker.wait_for(1ms) != std::future_status::ready) {
        f.platform->dispatcher_.run_pending();
    }
    EXPECT_TRUE(from_worker.get());

    auto failing = std::async(std::launch::async, [&loop] {
        return loop.post_and_wait([]() -> int { throw std::runtime_error("window gone"); }, 10s);
    });
    while (failing.wait_for(1ms) != std::future_status::ready) {
        f.platform->dispatcher_.run_pending();
    }
    EXPECT_THROW(failing.get(), std::runtime_error);

    // Nobody runs the loop: the caller gets an exception, not a hang.
    auto unanswered = std::async(std::launch::async,
                                 [&loop] { return loop.post_and_wait([] { return 2; }, 50ms); });
    EXPECT_THROW(unanswered.get(), std::runtime_error);
    f.platform->dispatcher_.run_pending();  // the late task finds its promise still alive
}

TEST(StorePlugin, FrozenStoreAndChangeOnTheWorker) {
    testing_support::TempFolder dir;
    FakeApp f;
    auto store =
        std::make_shared<shell::SettingsStore>("settings.json", dir.path() / "settings.json");
    store->add_default("capture_mode", "general");
    shell::install_store_plugin(*f.app, store);
    auto heard = std::make_shared<std::promise<std::pair<json, bool>>>();
    f.app->listen("store://change", [&f, heard](const json& payload) {
        heard->set_value({payload, f.platform->dispatcher_.on_main_thread()});
    });

    for (const json& path : {json("other.json"), json("Settings.json"), json(3)}) {
        EXPECT_EQ(
            rejection(call_plugin(*f.app, "plugin:store|get", {{"path", path}, {"key", "x"}})),
            "Store \"" + (path.is_string() ? path.get<std::string>() : path.dump()) +
                "\" not found");
    }
    EXPECT_TRUE(answer(call_plugin(*f.app, "plugin:store|get", {{"key", "never"}})).is_null());
    EXPECT_TRUE(
        answer(
            call_plugin(*f.app, "plugin:store|set",
                        {{"path", "settings.json"}, {"key", "capture_mode"}, {"value", "dynamic"}}))
            .is_null());
    auto [payload, on_main] = heard->get_future().get();
    EXPECT_EQ(payload,
              json({{"path", "settings.json"}, {"key", "capture_mode"}, {"value", "dynamic"}}));
    EXPECT_FALSE(on_main);
    EXPECT_EQ(answer(call_plugin(*f.app, "plugin:store|get", {{"key", "capture_mode"}})),
              "dynamic");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));  // set does not save
}

}  // namespace
