#include "shell/core/page_plugins/page_plugins.hpp"

#include <gtest/gtest.h>

#include "../foundation/temp_folder.hpp"
#include "../support/fake_platform.hpp"
#include "page_plugin_call.hpp"
#include "shell/core/page_plugins/command_line.hpp"
#include "shell/core/page_plugins/open_address.hpp"
#include "shell/core/page_plugins/paste_gate.hpp"
#include "shell/core/page_plugins/theme.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::answer;
using testing_support::call_plugin;
using testing_support::rejection;

namespace {

class PagePlugins : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(tmp.path() / "home");
        config.name = "Vostrel";
        config.version = "0.2.7";
        config.identifier = "com.kavro.vostrelwin";
        config.folders.home = fs::canonical(tmp.path() / "home").string();
        config.folders.config_home = config.folders.home + "/.config";
        config.folders.temp = "/tmp";
        config.command_line = {"/usr/bin/vostrel", "--hidden"};
        shell::page_plugins::install_core_page_plugins(app, config);
    }
    std::string home(const std::string& rest) const { return config.folders.home + "/" + rest; }

    testing_support::TempFolder tmp;
    shell::page_plugins::PagePluginConfig config;
    shell::App app{std::make_unique<testing_support::FakePlatform>(), 2};
};

TEST_F(PagePlugins, RefusesWhatTheAllowListForbidsWithoutTouchingAnything) {
    tmp.write("home/keep.txt", "k");
    for (const auto& [cmd, args] : std::vector<std::pair<std::string, json>>{
             {"plugin:fs|exists", {{"path", home("keep.txt")}}},
             {"plugin:fs|read_dir", {{"path", home("")}}},
             {"plugin:fs|remove", {{"path", home("keep.txt")}}},
             {"plugin:fs|rename", {{"from", home("keep.txt")}, {"to", home("moved.txt")}}},
             {"plugin:fs|copy_file", {{"from", home("keep.txt")}, {"to", home("copy.txt")}}},
             {"plugin:fs|mkdir", {{"path", home("new")}}},
             {"plugin:notification|notify", {{"title", "x"}}},
         }) {
        const auto r = rejection(call_plugin(app, cmd, args));
        EXPECT_NE(r.find("is not on the allow-list"), std::string::npos) << cmd << ": " << r;
    }
    EXPECT_EQ(tmp.read("home/keep.txt"), "k");
    EXPECT_FALSE(fs::exists(tmp.path() / "home/moved.txt"));
    EXPECT_FALSE(fs::exists(tmp.path() / "home/copy.txt"));
    EXPECT_FALSE(fs::exists(tmp.path() / "home/new"));
}

TEST_F(PagePlugins, WritesAndReadsFilesInsideTheScope) {
    EXPECT_EQ(answer(call_plugin(app, "plugin:fs|write_text_file",
                                 {{"path", home("n.txt")}, {"data", "héllo"}})),
              nullptr);
    EXPECT_EQ(answer(call_plugin(app, "plugin:fs|read_text_file", {{"path", home("n.txt")}})),
              "héllo");
    EXPECT_EQ(fs::status(home("n.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Bytes travel as Base64 both ways.
    EXPECT_EQ(answer(call_plugin(app, "plugin:fs|write_file",
                                 {{"path", home("b.bin")}, {"data", "AAH/"}})),
              nullptr);
    EXPECT_EQ(tmp.read("home/b.bin"), std::string("\x00\x01\xff", 3));
    EXPECT_EQ(answer(call_plugin(app, "plugin:fs|read_file", {{"path", home("b.bin")}})), "AAH/");
}

TEST_F(PagePlugins, RefusesFilesOutsideTheScopeAndBadArguments) {
    tmp.write("outside.txt", "o");
    const std::string out = (tmp.path() / "outside.txt").string();
    EXPECT_NE(rejection(call_plugin(app, "plugin:fs|read_text_file", {{"path", out}}))
                  .find("outside the file scope"),
              std::string::npos);
    EXPECT_NE(rejection(call_plugin(app, "plugin:fs|write_text_file",
                                    {{"path", home("../outside.txt")}, {"data", "x"}}))
                  .find("outside the file scope"),
              std::string::npos);
    EXPECT_EQ(tmp.read("outside.txt"), "o");
    EXPECT_NE(
        rejection(call_plugin(app, "plugin:fs|write_file", {{"path", home("x")}, {"data", "!!"}})),
        "");
    EXPECT_NE(
        rejection(call_plugin(app, "plugin:fs|read_text_file", json::object())).find("`path`"),
        std::string::npos);
    EXPECT_NE(rejection(call_plugin(app, "plugin:fs|read_text_file", {{"path", 5}})).find("`path`"),
              std::string::npos);
}

TEST_F(PagePlugins, AnswersFactsAboutTheApplicationAndTheSystem) {
    EXPECT_EQ(answer(call_plugin(app, "plugin:app|version", json::object())), "0.2.7");
    EXPECT_EQ(answer(call_plugin(app, "plugin:app|name", json::object())), "Vostrel");
    EXPECT_EQ(answer(call_plugin(app, "plugin:os|platform", json::object())), "linux");
    EXPECT_FALSE(
        answer(call_plugin(app, "plugin:os|arch", json::object())).get<std::string>().empty());
    EXPECT_EQ(
        answer(call_plugin(app, "plugin:cli|matches", json::object()))["args"]["hidden"]["value"],
        true);
    EXPECT_EQ(answer(call_plugin(app, "plugin:path|app_log_dir", json::object())),
              config.folders.home + "/.config/com.kavro.vostrelwin/logs");
    EXPECT_EQ(rejection(call_plugin(app, "plugin:os|hostname", json::object())),
              "plugin:os|hostname not found");
    EXPECT_NE(rejection(call_plugin(app, "plugin:process|exit", {{"code", "0"}})).find("`code`"),
              std::string::npos);
}

TEST(PagePathOps, FollowsPosixRules) {
    using namespace shell::page_plugins;
    EXPECT_EQ(join_paths({"/a", "b/", "../c", "/d"}), "/a/c/d");
    EXPECT_EQ(join_paths({"a", "", "b"}), "a/b");
    EXPECT_EQ(join_paths({}), ".");
    EXPECT_EQ(resolve_paths({"x", "/abs", "y"}, "/cwd"), "/abs/y");
    EXPECT_EQ(resolve_paths({"x/.."}, "/cwd"), "/cwd");
    EXPECT_EQ(dirname_of("/a/b/c.png"), "/a/b");
    EXPECT_EQ(dirname_of("/a"), "/");
    EXPECT_EQ(dirname_of("c.png"), ".");
    EXPECT_EQ(basename_of("/a/b/c.tar.gz", std::string(".gz")), "c.tar");
    EXPECT_EQ(basename_of("/a/b/", std::nullopt), "b");
    EXPECT_EQ(extname_of("/a/b.c/d.PNG"), "PNG");
    EXPECT_EQ(extname_of("/a/.hidden"), "");
    EXPECT_EQ(extname_of("/a/noext"), "");
}

TEST(PageOpenAddress, OnlyWebAddressesWithAHost) {
    using shell::page_plugins::openable_address;
    for (const char* ok :
         {"https://example.com/help", "HTTP://Example.com", "http://user@host:8080/x?q#f"})
        EXPECT_TRUE(openable_address(ok).ok()) << ok;
    for (const char* bad :
         {"file:///etc/passwd", "x-apple.systempreferences:com.apple", "javascript:alert(1)",
          "https:/nohost", "https://", "https:// space.com", "https://a.com/\nb", "/usr/bin/xterm",
          "--help", "mailto:a@b.c"})
        EXPECT_FALSE(openable_address(bad).ok()) << bad;
    EXPECT_EQ(openable_address("HTTPS://a.com/X").value(), "https://a.com/X");
}

TEST(PageCommandLine, CountsTheHiddenFlagOnly) {
    using shell::page_plugins::command_line_matches;
    EXPECT_EQ(command_line_matches({"vostrel"})["args"]["hidden"],
              (json{{"value", false}, {"occurrences", 0}}));
    EXPECT_EQ(
        command_line_matches({"vostrel", "--hidden", "--hidden"})["args"]["hidden"]["occurrences"],
        2);
    EXPECT_EQ(command_line_matches({"vostrel", "-hidden", "--hidden=1", "--",
                                    "--hidden"})["args"]["hidden"]["value"],
              false);
}

TEST(PageTheme, FollowsTheDesktopAndTheEnvironment) {
    using shell::page_plugins::theme_of;
    EXPECT_EQ(theme_of("Adwaita", false, ""), "light");
    EXPECT_EQ(theme_of("Adwaita-dark", false, ""), "dark");
    EXPECT_EQ(theme_of("Adwaita", true, ""), "dark");
    EXPECT_EQ(theme_of("Adwaita-dark", false, "Adwaita"), "light");
    EXPECT_EQ(theme_of("Adwaita", false, "Adwaita:dark"), "dark");
}

}  // namespace

namespace {

TEST(PagePasteGate, OpensForOneReadByTheWindowThatPasted) {
    using namespace std::chrono;
    steady_clock::time_point now{};
    shell::page_plugins::PasteGate gate(milliseconds(3000), [&] { return now; });
    EXPECT_FALSE(gate.take("main"));  // no paste yet
    gate.open("main");
    EXPECT_FALSE(gate.take("quick"));  // another window, and the attempt closes the gate
    EXPECT_FALSE(gate.take("main"));
    gate.open("main");
    now += milliseconds(3000);
    EXPECT_TRUE(gate.take("main"));
    EXPECT_FALSE(gate.take("main"));  // one read per paste
    gate.open("quick");
    now += milliseconds(3001);
    EXPECT_FALSE(gate.take("quick"));  // too late
}

}  // namespace
