// The settings store: defaults, loading over them, saving, and what happens to a damaged file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "shell/core/settings_store.hpp"
#include "src/utils/app/settings_defaults.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"

namespace {

using nlohmann::json;
using testing_support::TempFolder;

std::unique_ptr<shell::SettingsStore> store_in(const TempFolder& dir) {
    auto store =
        std::make_unique<shell::SettingsStore>("settings.json", dir.path() / "settings.json");
    for (const auto& [key, value] : vostrel::settings_defaults()) store->add_default(key, value);
    return store;
}

TEST(SettingsStore, DefaultsWhenThereIsNoFile) {
    TempFolder dir;
    auto store = store_in(dir);
    EXPECT_TRUE(store->load().has_value());  // a warning, not an error
    EXPECT_EQ(store->get("serve_local_port"), 8888);
    EXPECT_TRUE(store->get("should_serve_local").is_null());
    EXPECT_EQ(vostrel::settings_defaults().size(), 19u);
    EXPECT_EQ(vostrel::settings_defaults().front().first, "user");
    EXPECT_EQ(vostrel::settings_defaults().back().first, "serve_local_port");
}

TEST(SettingsStore, FileLaysOverDefaultsAndKeepsUnknownMembers) {
    TempFolder dir;
    dir.write("settings.json", R"({"locale":"en","extra":{"a":1},"capture_mode":3})");
    auto store = store_in(dir);
    EXPECT_FALSE(store->load().has_value());
    EXPECT_EQ(store->get("locale"), "en");
    EXPECT_EQ(store->get("capture_mode"), 3);  // loaded as it is
    EXPECT_EQ(store->get("ocr_text_lang"), "zh-Hans,zh-Hant,en-US");
    ASSERT_TRUE(store->save());
    const json saved = json::parse(dir.read("settings.json"));
    EXPECT_EQ(saved.size(), 20u);
    EXPECT_EQ(saved["extra"], json({{"a", 1}}));
    EXPECT_EQ(dir.read("settings.json").find('\n'), std::string::npos);  // compact
    struct stat st {};
    ASSERT_EQ(stat((dir.path() / "settings.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, DamagedFileIsKeptAsideBeforeAnySave) {
    for (const std::string damaged : {"[1,2]", "{\"locale\":", "\xff\xfe{}", "  "}) {
        TempFolder dir;
        dir.write("settings.json", damaged);
        auto store = store_in(dir);
        auto warning = store->load();
        ASSERT_TRUE(warning.has_value());
        EXPECT_NE(warning->find("settings.json.bad"), std::string::npos) << *warning;
        EXPECT_EQ(dir.read("settings.json.bad"), damaged);
        EXPECT_EQ(store->get("locale"), "auto");
        ASSERT_TRUE(store->save());
        EXPECT_EQ(json::parse(dir.read("settings.json")).size(), 19u);
        EXPECT_EQ(dir.read("settings.json.bad"), damaged);
    }
}

TEST(SettingsStore, SetIsLiveButNotWrittenUntilSave) {
    TempFolder dir;
    auto store = store_in(dir);
    (void)store->load();
    store->set("locale", "ja");
    EXPECT_EQ(store->get("locale"), "ja");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
    ASSERT_TRUE(store->save());
    EXPECT_EQ(json::parse(dir.read("settings.json"))["locale"], "ja");
}

}  // namespace
