#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/cmds/bodies.hpp"
#include "tests/cpp/files/fake_dialogs.hpp"
#include "tests/cpp/files/temp_folder.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using namespace std::string_literals;
using namespace vostrel::cmds;
using vostrel::testing::FakeDialogs;
using vostrel::testing::read_bytes;
using vostrel::testing::TempFolder;

class FileCommands : public ::testing::Test {
  protected:
    FileCommands() {
        dialogs = std::make_shared<FakeDialogs>();
        shell::manage_dialogs(*app, dialogs);
    }
    // The user picks `path` in an open dialog.
    void choose(const std::string& path) {
        dialogs->open_answers.push_back({path});
        dialogs->open({}, [](auto) {});
    }
    // The user picks `path` in a save dialog.
    void choose_target(const std::string& path) {
        dialogs->save_answers.push_back(std::filesystem::path(path));
        dialogs->save({}, [](auto) {});
    }
    std::string reads(const std::string& path) {
        choose(path);
        return path;
    }

    TempFolder folder;
    testing_support::FakeApp fake;
    std::unique_ptr<shell::App>& app = fake.app;
    std::shared_ptr<FakeDialogs> dialogs;
};

std::string rejection(const Answer& answer) {
    return answer.ok() ? "<resolved>" : answer.error();
}

TEST_F(FileCommands, RefuseEveryPathTheUserDidNotChoose) {
    const auto file = folder.write("secret.txt", "top secret");
    const auto denied = "access denied: " + file + " was not chosen by the user";
    EXPECT_EQ(rejection(run_read_file_string(*app, file)), denied);
    EXPECT_EQ(rejection(run_read_file_dataurl(*app, file)), denied);
    EXPECT_EQ(rejection(run_save_file_b64(*app, file, "QQ==")), denied);
    // A path from an open dialog is readable, never writable.
    choose(file);
    EXPECT_EQ(rejection(run_save_file_b64(*app, file, "QQ==")), denied);
    EXPECT_EQ(read_bytes(file), "top secret");
    // An application without dialogs grants nothing at all.
    testing_support::FakeApp bare;
    EXPECT_EQ(rejection(run_read_file_string(*bare.app, file)), denied);
}

// The grant names an entry by its normal form, so the commands must open that form too: the
// system resolves "link/.." through the link's target, which may be another folder entirely.
TEST_F(FileCommands, ALinkFollowedByDotDotCannotReachANeighbourOfTheGrantedName) {
    std::filesystem::create_directories(folder.path() / "chosen");
    std::filesystem::create_directories(folder.path() / "elsewhere/deep");
    std::filesystem::create_directory_symlink(folder.path() / "elsewhere/deep",
                                              folder.path() / "chosen/link");
    const auto granted = folder.write("chosen/a.txt", "the chosen text");
    folder.write("elsewhere/a.txt", "a secret beside the link's target");
    choose(granted);
    const auto sneaky = folder.file("chosen/link/../a.txt");
    auto read = run_read_file_string(*app, sneaky);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "the chosen text");

    choose_target(folder.file("chosen/out.txt"));
    EXPECT_TRUE(run_save_file_b64(*app, folder.file("chosen/link/../out.txt"), "QUJD").ok());
    EXPECT_EQ(read_bytes(folder.file("chosen/out.txt")), "ABC");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "elsewhere/out.txt"));
}

TEST_F(FileCommands, ReadFileStringAnswersValidUtf8Unchanged) {
    const auto text = reads(folder.write("bom.txt", "\xEF\xBB\xBFzh: \xE4\xB8\xAD\r\nend"));
    auto answer = run_read_file_string(*app, text);
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), "\xEF\xBB\xBFzh: \xE4\xB8\xAD\r\nend");

    EXPECT_EQ(rejection(run_read_file_string(*app, reads(folder.file("missing.txt")))),
              "failed to open file");
    EXPECT_EQ(rejection(run_read_file_string(*app, reads(folder.write("latin1.txt", "caf\xE9")))),
              "failed to read file");
    EXPECT_EQ(rejection(run_read_file_string(*app, reads(folder.path().string()))),
              "failed to read file");
}

TEST_F(FileCommands, ReadFileDataurlSniffsContentNotName) {
    auto jpeg = run_read_file_dataurl(*app, reads(folder.write("photo.png", "\xFF\xD8\xFF\xDB")));
    ASSERT_TRUE(jpeg.ok());
    EXPECT_EQ(jpeg.value(), "data:image/jpeg;base64,/9j/2w==");

    auto empty = run_read_file_dataurl(*app, reads(folder.write("empty.png", "")));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value(), "data:application/octet-stream;base64,");

    // The test binary never sets a locale, so the system's text is the C locale's.
    EXPECT_EQ(rejection(run_read_file_dataurl(*app, reads(folder.file("gone.png")))),
              "No such file or directory (os error 2)");
    EXPECT_EQ(rejection(run_read_file_dataurl(*app, reads(folder.path().string()))),
              "Is a directory (os error 21)");
}

TEST_F(FileCommands, SaveFileB64WritesTheDecodedBytesOncePerChoice) {
    const auto target = folder.file("out.bin");
    choose_target(target);
    EXPECT_EQ(run_save_file_b64(*app, target, "AP8").value(), nullptr);  // padding left out
    EXPECT_EQ(read_bytes(target), "\x00\xFF"s);
    // The grant is used up: writing again needs a new save dialog.
    EXPECT_EQ(rejection(run_save_file_b64(*app, target, "AP8=")),
              "access denied: " + target + " was not chosen by the user");
    choose_target(target);
    EXPECT_TRUE(run_save_file_b64(*app, target, "").ok());  // empty text empties the file
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
}

TEST_F(FileCommands, SaveFileB64LeavesTheFileAloneWhenTheTextDoesNotDecode) {
    const auto target = folder.write("keep.txt", "original");
    choose_target(target);
    for (const char* bad : {"data:text/plain;base64,QQ==", "QUJD\nQUJD", "QR=="}) {
        EXPECT_EQ(rejection(run_save_file_b64(*app, target, bad)), "failed decode base64");
        EXPECT_EQ(read_bytes(target), "original");
    }
    // The failed attempts did not use the grant.
    EXPECT_TRUE(run_save_file_b64(*app, target, "QUJD").ok());
    EXPECT_EQ(read_bytes(target), "ABC");
}

TEST_F(FileCommands, SaveFileB64IntoAMissingFolderCreatesNothing) {
    const auto target = folder.file("no/such/folder/out.txt");
    choose_target(target);
    EXPECT_EQ(rejection(run_save_file_b64(*app, target, "QQ==")),
              "No such file or directory (os error 2)");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "no"));
}

}  // namespace
