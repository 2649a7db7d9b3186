#include "shell/core/page_plugins/fs_scope.hpp"

#include <gtest/gtest.h>

#include "../foundation/temp_folder.hpp"

namespace fs = std::filesystem;
using shell::page_plugins::Access;
using shell::page_plugins::is_below;
using shell::page_plugins::scoped_path;

namespace {

class FsScope : public ::testing::Test {
  protected:
    void SetUp() override {
        home = tmp.path() / "home";
        outside = tmp.path() / "outside";
        fs::create_directories(home / "docs");
        fs::create_directories(outside);
        tmp.write("home/docs/a.txt", "a");
        tmp.write("outside/secret.txt", "s");
        fs::create_symlink(outside, home / "link-out");
        fs::create_symlink(outside / "secret.txt", home / "secret-link.txt");
    }
    std::string in_home(const std::string& rest) const { return (home / rest).string(); }

    testing_support::TempFolder tmp;
    fs::path home, outside;
};

TEST_F(FsScope, ReadsInsideTheHomeFolder) {
    auto r = scoped_path(in_home("docs/a.txt"), home, Access::Read);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), fs::canonical(home / "docs/a.txt"));
    EXPECT_TRUE(scoped_path(in_home("docs/../docs/./a.txt"), home, Access::Read).ok());
}

TEST_F(FsScope, RefusesWhatResolvesOutsideTheHomeFolder) {
    for (const std::string& p :
         {in_home("../outside/secret.txt"), in_home("link-out/secret.txt"),
          in_home("secret-link.txt"), home.string(), std::string("/etc/passwd")}) {
        auto r = scoped_path(p, home, Access::Read);
        ASSERT_FALSE(r.ok()) << p;
        EXPECT_NE(r.error().find("outside the file scope"), std::string::npos) << r.error();
    }
    // Writing through a link that leaves the scope is refused as well, and writes nothing.
    EXPECT_FALSE(scoped_path(in_home("secret-link.txt"), home, Access::Write).ok());
    EXPECT_FALSE(scoped_path(in_home("link-out/new.txt"), home, Access::Write).ok());
}

TEST_F(FsScope, WritesANewFileInAnExistingFolderOnly) {
    auto r = scoped_path(in_home("docs/new.txt"), home, Access::Write);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), fs::canonical(home / "docs") / "new.txt");
    EXPECT_FALSE(scoped_path(in_home("missing/new.txt"), home, Access::Write).ok());
    EXPECT_FALSE(scoped_path(in_home("docs"), home, Access::Write).ok());
    EXPECT_FALSE(scoped_path(in_home("docs/.."), home, Access::Write).ok());
}

TEST_F(FsScope, RefusesRelativeEmptyAndMissingPaths) {
    EXPECT_FALSE(scoped_path("docs/a.txt", home, Access::Read).ok());
    EXPECT_FALSE(scoped_path("", home, Access::Read).ok());
    EXPECT_FALSE(scoped_path(in_home("docs/none.txt"), home, Access::Read).ok());
}

TEST(FsScopeBelow, ComparesWholeComponents) {
    EXPECT_TRUE(is_below("/home/u/a", "/home/u"));
    EXPECT_FALSE(is_below("/home/u", "/home/u"));
    EXPECT_FALSE(is_below("/home/user2/a", "/home/u"));
    EXPECT_FALSE(is_below("/home", "/home/u"));
}

}  // namespace
