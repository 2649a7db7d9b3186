// The set-up hook's windows, the settings-change listener and close-to-hide.
#include <gtest/gtest.h>

#include "shell/core/settings_store.hpp"
#include "shell/core/window_state.hpp"
#include "src/states/states.hpp"
#include "src/utils/app/app_setup.hpp"
#include "src/utils/window/windows.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using testing_support::FakeApp;

class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.app->manage(vostrel::make_global_state());
        f.app->manage(std::make_shared<vostrel::DeviceState>(vostrel::TextMap{{"device_id", "d"}}));
    }
    void setup(const std::string& text, std::vector<std::string> args = {}) {
        f.app->manage(
            std::make_shared<vostrel::CommandLine>(vostrel::CommandLine{std::move(args)}));
        vostrel::app_setup(*f.app, text);
    }
    FakeApp f;
};

TEST_F(SetupTest, BuildsThreeHiddenWindowsAndShowsMain) {
    setup(R"({"capture_mode":"dynamic"})");
    auto& w = f.platform->windows_;
    EXPECT_EQ(w.order, (std::vector<std::string>{"main", "settings", "quick"}));
    EXPECT_TRUE(w.fake("main")->visible);
    EXPECT_FALSE(w.fake("quick")->visible);
    EXPECT_FALSE(w.fake("settings")->visible);
    EXPECT_EQ(vostrel::get_capture_mode(*f.app), "dynamic");
    auto device = vostrel::device_info_snapshot(*f.app);
    EXPECT_EQ(device["app_version"], "0.2.7");
    EXPECT_FALSE(device["app_id"].empty());

    const auto& main = w.fake("main")->spec;
    EXPECT_EQ(main.width, 950);
    EXPECT_EQ(main.min_size, std::make_optional(std::make_pair(950, 650)));
    EXPECT_FALSE(main.skip_taskbar);
    const auto& settings = w.fake("settings")->spec;
    EXPECT_FALSE(settings.resizable);
    EXPECT_TRUE(settings.skip_taskbar);
    EXPECT_EQ(settings.title, "Settings");
    EXPECT_FALSE(w.fake("quick")->spec.min_size.has_value());
}

TEST_F(SetupTest, HiddenStartShowsNothing) {
    setup("{}", {"--hidden", "--hidden"});
    for (auto& [label, window] : f.platform->windows_.windows)
        EXPECT_FALSE(window->visible) << label;
}

TEST_F(SetupTest, StoreChangesFollowOnlyCaptureMode) {
    setup("{}");
    f.app->emit_all("store://change",
                    {{"path", "settings.json"}, {"key", "capture_mode"}, {"value", " dynamic "}});
    EXPECT_EQ(vostrel::get_capture_mode(*f.app), "dynamic");
    f.app->emit_all("store://change",
                    {{"path", "settings.json"}, {"key", "capture_mode"}, {"value", 7}});
    EXPECT_EQ(vostrel::get_capture_mode(*f.app), "general");
    f.app->emit_all("store://change",
                    {{"path", "settings.json"}, {"key", "locale"}, {"value", "dynamic"}});
    f.app->emit_all("store://change",
                    {{"path", "other.json"}, {"key", "capture_mode"}, {"value", "dynamic"}});
    f.app->emit_all("store://change", json("not an object"));
    EXPECT_EQ(vostrel::get_capture_mode(*f.app), "general");
}

TEST_F(SetupTest, ClosingPermanentWindowsHidesThem) {
    setup("{}");
    for (const std::string label : {"main", "quick", "settings", "login"}) {
        bool prevent = false;
        vostrel::on_run_event(
            *f.app, shell::RunEvent{shell::RunEvent::Kind::CloseRequested, label, &prevent});
        EXPECT_EQ(prevent, label != "login") << label;
    }
    EXPECT_FALSE(f.platform->windows_.fake("main")->visible);
}

// Only the loop's own end saves the settings and the window state; a close request does not.
TEST_F(SetupTest, LoopExitSavesSettingsAndWindowState) {
    testing_support::TempFolder dir;
    auto store =
        std::make_shared<shell::SettingsStore>("settings.json", dir.path() / "settings.json");
    store->add_default("locale", "auto");
    f.app->manage(store);
    f.app->manage(std::make_shared<shell::WindowState>(dir.path() / ".window-state",
                                                       std::set<std::string>{"settings"}));
    setup("{}");
    f.platform->windows_.geometries["main"] = {5, 6, 1000, 700, false};
    store->set("locale", "en");
    bool prevent = false;
    vostrel::on_run_event(*f.app, {shell::RunEvent::Kind::CloseRequested, "main", &prevent});
    bool keep_running = false;
    vostrel::on_run_event(*f.app, {shell::RunEvent::Kind::ExitRequested, "", &keep_running});
    EXPECT_FALSE(keep_running);  // an exit request is not refused
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
    vostrel::on_run_event(*f.app, {shell::RunEvent::Kind::Exit, "", nullptr});
    EXPECT_EQ(json::parse(dir.read("settings.json"))["locale"], "en");
    EXPECT_EQ(json::parse(dir.read(".window-state"))["main"]["width"], 1000);
}

TEST_F(SetupTest, ToggleHidesThenShows) {
    setup("{}");
    vostrel::toggle_window_visible(*f.app, "quick");
    EXPECT_TRUE(f.platform->windows_.fake("quick")->visible);
    vostrel::toggle_window_visible(*f.app, "quick");
    EXPECT_FALSE(f.platform->windows_.fake("quick")->visible);
}

}  // namespace
