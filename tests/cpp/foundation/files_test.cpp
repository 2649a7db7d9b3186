// The application's own files: settings text, atomic writes and the instance lock.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "src/utils/app/app_setup.hpp"
#include "src/utils/files.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"

extern char** environ;

namespace {

using testing_support::TempFolder;

TEST(ReadTextFile, EmptyInvalidAndMissing) {
    TempFolder dir;
    EXPECT_EQ(vostrel::read_text_file(dir.write("empty", "")).value(), "");
    EXPECT_EQ(vostrel::read_text_file(dir.write("blank", " \n\t")).value(), " \n\t");
    EXPECT_FALSE(vostrel::read_text_file(dir.write("latin1", "caf\xe9 au lait")));
    EXPECT_FALSE(vostrel::read_text_file(dir.write("overlong", "\xc0\xaf")));
    EXPECT_EQ(vostrel::read_text_file(dir.write("utf8", "\xe4\xb8\xad")).value(), "\xe4\xb8\xad");
    auto missing = vostrel::read_text_file(dir.path() / "none");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("(os error 2)"), std::string::npos);
}

// What start-up hands the tray and the set-up hook: "{}" for anything unusable, otherwise the
// text untouched.
TEST(SettingsText, FallsBackOnlyWhenTheFileIsUnusable) {
    TempFolder dir;
    EXPECT_EQ(vostrel::settings_text(dir.path() / "missing.json"), "{}");
    EXPECT_EQ(vostrel::settings_text(dir.write("empty.json", "")), "{}");
    EXPECT_EQ(vostrel::settings_text(dir.write("latin1.json", "{\"locale\":\"caf\xe9\"}")), "{}");
    std::filesystem::create_directories(dir.path() / "folder.json");
    EXPECT_EQ(vostrel::settings_text(dir.path() / "folder.json"), "{}");
    EXPECT_EQ(vostrel::settings_text(dir.write("blank.json", " \n\r\n")), " \n\r\n");
    EXPECT_EQ(vostrel::settings_text(dir.write("array.json", " [1] ")), " [1] ");
}

TEST(WriteAppDataFile, CreatesThePrivateFolderAndReplacesLongerContent) {
    TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() / "cfg").c_str(), 1);
    ASSERT_EQ(vostrel::write_app_data_file("appid", std::string(100, 'a')).value(),
              std::string(100, 'a'));
    ASSERT_TRUE(vostrel::write_app_data_file("appid", "short"));
    EXPECT_EQ(dir.read("cfg/com.kavro.vostrelwin/appid"), "short");
    struct stat st {};
    stat((dir.path() / "cfg/com.kavro.vostrelwin").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    stat((dir.path() / "cfg/com.kavro.vostrelwin/appid").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    unsetenv("XDG_CONFIG_HOME");
}

// The lock is refused to a second holder and is not inherited by a spawned child, so a
// companion program left running cannot keep a restarted client out.
TEST(InstanceLock, HeldOnceAndNotInherited) {
    TempFolder dir;
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // A lock file left by an earlier run is opened as it is, never truncated or written.
    dir.write("locks/com.kavro.vostrel", "left over");
    const int first = vostrel::open_instance_lock_file();
    ASSERT_GE(first, 0);
    ASSERT_TRUE(vostrel::try_lock_instance(first));
    const int second = vostrel::open_instance_lock_file();
    EXPECT_FALSE(vostrel::try_lock_instance(second));

    // A child that outlives the lock holder: after the holder lets go, the lock is free.
    pid_t child;
    const char* argv[] = {"/bin/sleep", "2", nullptr};
    ASSERT_EQ(
        posix_spawn(&child, "/bin/sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    close(first);
    EXPECT_TRUE(vostrel::try_lock_instance(second));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(second);
    EXPECT_EQ(dir.read("locks/com.kavro.vostrel"), "left over");

    // A lock folder that cannot be made is reported, so start-up can stop with its code.
    dir.write("plain-file", "");
    setenv("XDG_DATA_HOME", (dir.path() / "plain-file").c_str(), 1);
    EXPECT_LT(vostrel::open_instance_lock_file(), 0);
    EXPECT_FALSE(vostrel::try_lock_instance(-1));
    unsetenv("XDG_DATA_HOME");
}

TEST(SetupRules, CaptureModeAndHiddenFlag) {
    using vostrel::capture_mode_from_settings;
    EXPECT_EQ(capture_mode_from_settings("{}"), "general");
    EXPECT_EQ(capture_mode_from_settings(" \n "), "general");
    EXPECT_EQ(capture_mode_from_settings(R"({"capture_mode":"  dynamic "})"), "dynamic");
    EXPECT_EQ(capture_mode_from_settings(R"({"capture_mode":3})"), "general");
    EXPECT_EQ(capture_mode_from_settings(R"({"capture_mode":"   "})"), "");
    EXPECT_EQ(capture_mode_from_settings(R"([{"capture_mode":"dynamic"}])"), "general");
    EXPECT_EQ(capture_mode_from_settings("\n {\"capture_mode\":\"dynamic\"} \n"), "dynamic");

    using vostrel::hidden_flag;
    EXPECT_TRUE(hidden_flag({"--hidden"}));
    EXPECT_TRUE(hidden_flag({"--hidden", "--hidden"}));
    EXPECT_FALSE(hidden_flag({}));
    EXPECT_FALSE(hidden_flag({"--hidden", "--other"}));
    EXPECT_FALSE(hidden_flag({"--hidden=1"}));
    EXPECT_FALSE(hidden_flag({"-h"}));
}

}  // namespace
