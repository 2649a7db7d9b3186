// The tray's menu texts, its order, where its clicks lead and the retitling command.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "shell/core/window_state.hpp"
#include "src/cmds/bodies.hpp"
#include "src/utils/app/quit.hpp"
#include "src/utils/tray/system_tray.hpp"
#include "src/utils/tray/tray_texts.hpp"
#include "tests/cpp/support/fake_platform.hpp"
#include "tests/cpp/tray/fake_tray.hpp"

namespace {

using vostrel::testing::FakeTrayBackend;
using Labels = std::vector<std::string>;

const Labels kEnglish{"Screenshot",        "Select file", "Show main window",
                      "Show quick window", "Settings",    "Quit"};
const Labels kJapanese{"スクリーンショット",
                       "ファイルを選択します",
                       "メインウィンドウを表示",
                       "クイックウィンドウを表示",
                       "設定",
                       "終了する"};
const Labels kTraditional{"屏幕截圖", "選擇文件", "顯示主窗口", "顯示快速窗口", "設置", "退出"};
const Labels kSimplified{"屏幕截图", "选择文件", "显示主窗口", "显示快捷窗口", "设置", "退出"};

Labels in_lookup_order(const vostrel::TrayTexts& texts) {
    Labels out;
    for (const char* id : vostrel::kTrayItemIds) out.push_back(texts.at(id));
    return out;
}

// Top to bottom, the separator written as "-".
Labels shown(const std::vector<shell::TrayMenuEntry>& menu) {
    Labels out;
    for (const auto& e : menu) out.push_back(e.separator ? "-" : e.label);
    return out;
}

TEST(TrayTexts, KeysAreComparedWholeAndCaseSensitively) {
    const std::pair<const char*, const Labels*> cases[] = {
        {"en", &kEnglish},       {"ja", &kJapanese},      {"zhtw", &kTraditional},
        {"zh", &kSimplified},    {"auto", &kSimplified},  {"", &kSimplified},
        {"EN", &kSimplified},    {"JA", &kSimplified},    {"ZHTW", &kSimplified},
        {"zh-TW", &kSimplified}, {"en-US", &kSimplified}, {" en", &kSimplified},
    };
    for (const auto& [key, labels] : cases) {
        auto texts = vostrel::tray_texts_for_locale(key);
        EXPECT_EQ(texts.size(), 6u) << key;
        EXPECT_EQ(in_lookup_order(texts), *labels) << "key \"" << key << "\"";
    }
}

TEST(TrayMenu, StartsInTheStoredLanguageWithQuickAboveMain) {
    EXPECT_EQ(shown(vostrel::tray_menu_for_locale(vostrel::tray_locale_from_settings("{}"))),
              (Labels{"屏幕截图", "选择文件", "显示快捷窗口", "显示主窗口", "设置", "-", "退出"}));
    EXPECT_EQ(shown(vostrel::tray_menu_for_locale(
                  vostrel::tray_locale_from_settings(R"({"locale":"en","token":""})"))),
              (Labels{"Screenshot", "Select file", "Show quick window", "Show main window",
                      "Settings", "-", "Quit"}));
    std::vector<std::string> ids;
    for (const auto& e : vostrel::tray_menu_for_locale("en")) ids.push_back(e.id);
    EXPECT_EQ(ids, (Labels{"capture", "choose_file", "show_quick_window", "show_main_window",
                           "settings", "", "quit"}));
}

TEST(TrayMenu, SettingsTextsWithoutATextualLocaleFallBackToAuto) {
    for (const char* text : {"", "not json", "[]", "null", "\"en\"", R"({"locale":1})",
                             R"({"locale":null})", R"({"locale":["en"]})", R"({"lang":"en"})"})
        EXPECT_EQ(vostrel::tray_locale_from_settings(text), "auto") << text;
    EXPECT_EQ(vostrel::tray_locale_from_settings(R"({"locale":"ja"})"), "ja");
}

class TrayOnApp : public ::testing::Test {
  protected:
    void SetUp() override {
        f.platform->dispatcher_.inline_posts = true;
        for (const char* label : {"main", "quick", "settings"}) {
            shell::WindowSpec spec;
            spec.label = label;
            spec.visible = false;
            ASSERT_TRUE(f.platform->windows_.build(spec));
        }
        vostrel::build_system_tray(*f.app, settings_text);
        shell::tray_of(*f.app)->attach(std::make_unique<FakeTrayBackend>(record));
    }
    void click(shell::TrayEvent::Kind kind, std::string id = "") {
        shell::TrayEvent event;
        event.kind = kind;
        event.item_id = std::move(id);
        record->sink(event);  // as the backend reports it
    }
    std::vector<std::string> calls(const std::string& label) {
        return f.platform->windows_.fake(label)->calls;
    }
    std::vector<std::string> all_calls() {
        std::vector<std::string> out;
        for (const char* label : {"main", "quick", "settings"})
            for (auto& c : calls(label)) out.push_back(std::string(label) + ":" + c);
        return out;
    }

    std::string settings_text = R"({"locale":"en"})";
    testing_support::FakeApp f;
    std::shared_ptr<FakeTrayBackend::Record> record = std::make_shared<FakeTrayBackend::Record>();
};

TEST_F(TrayOnApp, TheBackendGetsTheMenuAndTheFirstImageOfTheDefaultIcon) {
    EXPECT_EQ(shown(record->menu), (Labels{"Screenshot", "Select file", "Show quick window",
                                           "Show main window", "Settings", "-", "Quit"}));
    auto icons = record->icons_now();
    ASSERT_EQ(icons.size(), 1u);
    // The first image of the ICO is the 48-pixel one, not the largest.
    EXPECT_EQ(icons[0].width, 48);
    EXPECT_EQ(icons[0].height, 48);
    EXPECT_EQ(icons[0].rgba.size(), 48u * 48u * 4u);
}

TEST_F(TrayOnApp, ClicksAndItemsShowTheirWindows) {
    using Kind = shell::TrayEvent::Kind;
    click(Kind::RightClick);
    click(Kind::DoubleClick);
    click(Kind::MenuItem, "Show_main_window");
    click(Kind::MenuItem, "show_main_window ");
    click(Kind::MenuItem, "nothing");
    EXPECT_TRUE(all_calls().empty());

    click(Kind::LeftClick);
    EXPECT_EQ(calls("main"), (Labels{"unminimize", "show", "focus"}));
    click(Kind::MenuItem, "show_quick_window");
    EXPECT_EQ(calls("quick"), (Labels{"unminimize", "show", "focus"}));
    click(Kind::MenuItem, "settings");
    EXPECT_EQ(calls("settings"), (Labels{"unminimize", "show", "focus"}));
    click(Kind::MenuItem, "show_main_window");
    EXPECT_EQ(calls("main").size(), 6u);
}

TEST_F(TrayOnApp, QuitRemovesTheIconAndEndsWithCodeZeroEvenIfTheStateCannotBeSaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Below a file, so the window state can never be written.
            f.app->manage(std::make_shared<shell::WindowState>("/dev/null/window-state",
                                                               std::set<std::string>{}));
            vostrel::on_quit(*f.app, [this] {
                if (record->removed) std::fputs("icon removed", stderr);
            });
            click(shell::TrayEvent::Kind::MenuItem, "quit");
        },
        ::testing::ExitedWithCode(0), "icon removed");
}

TEST_F(TrayOnApp, RetitlingKeepsItemsOrderSeparatorAndIcon) {
    ASSERT_TRUE(vostrel::retitle_tray(*f.app, "ja", "Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(shown(record->menu),
              (Labels{"スクリーンショット", "ファイルを選択します", "クイックウィンドウを表示",
                      "メインウィンドウを表示", "設定", "-", "終了する"}));
    // Retitled in lookup order, one change per item; nothing rebuilt.
    ASSERT_EQ(record->relabels.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(record->relabels[i].first, vostrel::kTrayItemIds[i]);
    EXPECT_EQ(record->icon_count(), 1u);

    for (const char* key : {"zh", "auto", "zh-TW", "EN"}) {
        ASSERT_TRUE(vostrel::retitle_tray(*f.app, key, "unknown"));
        EXPECT_EQ(shown(record->menu), (Labels{"屏幕截图", "选择文件", "显示快捷窗口", "显示主窗口",
                                               "设置", "-", "退出"}))
            << key;
    }
}

TEST_F(TrayOnApp, OnWindows7TheStartUpTitlesStay) {
    ASSERT_TRUE(vostrel::retitle_tray(*f.app, "ja", "Windows 7 Ultimate"));
    EXPECT_TRUE(record->relabels.empty());
    EXPECT_EQ(record->menu.front().label, "Screenshot");
    ASSERT_TRUE(vostrel::retitle_tray(*f.app, "ja", "Windows 10 Pro"));
    EXPECT_EQ(record->menu.front().label, "スクリーンショット");
}

TEST_F(TrayOnApp, TheCommandAnswersNull) {
    auto answer = vostrel::cmds::run_update_tray_locale(*f.app, "zhtw");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer.value().is_null());
    EXPECT_EQ(record->menu.front().label, "屏幕截圖");
}

}  // namespace
