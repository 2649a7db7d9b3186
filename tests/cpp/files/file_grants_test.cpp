#include <gtest/gtest.h>

#include "shell/core/dialogs.hpp"
#include "shell/core/file_grants.hpp"
#include "tests/cpp/files/fake_dialogs.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using vostrel::testing::FakeDialogs;

TEST(FileGrants, NothingIsGrantedUntilADialogReturnsIt) {
    shell::FileGrants grants;
    auto read = grants.check_read("/etc/passwd");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "access denied: /etc/passwd was not chosen by the user");
    EXPECT_FALSE(grants.take_write("/tmp/x.txt"));
    EXPECT_FALSE(grants.check_read(""));
}

TEST(FileGrants, OpenDialogGrantsEveryReturnedPathForReadingOnly) {
    FakeDialogs dialogs;
    dialogs.open_answers.push_back({"/home/u/a.png", "/home/u/pics/b.JPG"});
    std::vector<std::filesystem::path> seen;
    shell::OpenDialogOptions options;
    options.multiple = true;
    dialogs.open(options, [&](auto paths) { seen = paths; });

    ASSERT_EQ(seen.size(), 2u);
    auto& grants = dialogs.grants();
    EXPECT_TRUE(grants.check_read("/home/u/a.png"));
    EXPECT_TRUE(grants.check_read("/home/u/pics/b.JPG"));
    // The same entry written another way is the same grant; a neighbour is not.
    EXPECT_TRUE(grants.check_read("/home/u/./pics/../a.png"));
    EXPECT_FALSE(grants.check_read("/home/u/pics/b.jpg"));
    EXPECT_FALSE(grants.check_read("/home/u/pics"));
    // Reading never turns into writing, and a read grant is not used up.
    EXPECT_FALSE(grants.take_write("/home/u/a.png"));
    EXPECT_TRUE(grants.check_read("/home/u/a.png"));
}

TEST(FileGrants, SaveDialogGrantsOneWritePerAnswer) {
    FakeDialogs dialogs;
    dialogs.save_answers.push_back(std::filesystem::path("/home/u/out.txt"));
    dialogs.save_answers.push_back(std::filesystem::path("/home/u/out.txt"));
    dialogs.save({}, [](auto) {});
    dialogs.save({}, [](auto) {});

    auto& grants = dialogs.grants();
    EXPECT_TRUE(grants.check_write("/home/u/out.txt"));
    EXPECT_FALSE(grants.check_read("/home/u/out.txt"));
    EXPECT_TRUE(grants.take_write("/home/u/out.txt"));
    EXPECT_TRUE(grants.take_write("/home/u/out.txt"));
    auto third = grants.take_write("/home/u/out.txt");
    ASSERT_FALSE(third);
    EXPECT_EQ(third.error(), "access denied: /home/u/out.txt was not chosen by the user");
    EXPECT_FALSE(grants.check_write("/home/u/out.txt"));
}

TEST(FileGrants, CancelledDialogsGrantNothing) {
    FakeDialogs dialogs;
    dialogs.open_answers.push_back({});
    bool open_answered = false, save_answered = false;
    dialogs.open({}, [&](auto paths) { open_answered = paths.empty(); });
    dialogs.save({}, [&](auto path) { save_answered = !path.has_value(); });
    EXPECT_TRUE(open_answered);
    EXPECT_TRUE(save_answered);
    EXPECT_FALSE(dialogs.grants().check_read("/"));
}

TEST(PostMessage, ReachesTheDialogsOnlyThroughTheMainLoop) {
    testing_support::FakeApp fake;
    auto& app = fake.app;
    shell::post_message(*app, {"quick", "Error", "lost"});  // no dialogs yet: dropped
    auto dialogs = std::make_shared<FakeDialogs>();
    app->manage<shell::Dialogs>(dialogs);
    std::thread([&] {
        shell::post_message(*app, {.owner = "quick",
                                   .title = "Error",
                                   .text = "boom",
                                   .kind = shell::MessageKind::Error});
    }).join();
    EXPECT_TRUE(dialogs->messages.empty());
    fake.platform->dispatcher_.run_pending();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].owner, "quick");
    EXPECT_EQ(dialogs->messages[0].text, "boom");
    EXPECT_EQ(dialogs->messages[0].kind, shell::MessageKind::Error);
}

}  // namespace
