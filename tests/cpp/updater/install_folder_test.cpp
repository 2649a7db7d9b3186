#include "shell/core/updater/install_folder.hpp"

#include <gtest/gtest.h>

#include "tests/cpp/foundation/temp_folder.hpp"
#include "tests/cpp/updater/test_packages.hpp"

namespace {

namespace fs = std::filesystem;
using namespace shell::updater;
using testing_support::install_entries;
using testing_support::make_archive;
using testing_support::run;

// A package whose compressed stream ends in the middle of a file.
std::string truncated_archive() {
    auto entries = install_entries("0.2.8");
    std::string noise(200000, '\0');
    randombytes_buf(noise.data(), noise.size());
    entries.push_back({"vostrel/data.bin", noise});
    const std::string whole = make_archive(entries);
    return whole.substr(0, whole.size() / 2);
}

class InstallFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running install: opt/vostrel with the old program.
        fs::create_directories(folder);
        for (const auto& e : install_entries("0.2.7")) {
            if (e.type != AE_IFREG) continue;
            temp.write("opt/" + e.path, e.content);
            fs::permissions(temp.path() / "opt" / e.path, fs::perms(e.mode));
        }
        ASSERT_EQ(run(program), "0.2.7\n");
    }
    // Everything beside the install folder but the folder itself.
    std::vector<std::string> beside() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder.parent_path()))
            if (item.path() != folder) names.push_back(item.path().filename().string());
        return names;
    }

    testing_support::TempFolder temp;
    fs::path folder = temp.path() / "opt" / "vostrel";
    fs::path program = folder / "vostrel";
};

TEST_F(InstallFolder, SwapsInTheNewVersionAndKeepsTheOldUntilTheNewHasStarted) {
    EXPECT_TRUE(is_per_user_install(folder));
    ASSERT_TRUE(install_package(folder, make_archive(install_entries("0.2.8")), "vostrel"));
    EXPECT_EQ(run(program), "0.2.8\n");
    EXPECT_EQ(run(previous_install(folder) / "vostrel"), "0.2.7\n");
    EXPECT_EQ(beside(), std::vector<std::string>{"vostrel.previous"});
    remove_previous_install(folder);
    EXPECT_TRUE(beside().empty());
    EXPECT_EQ(run(program), "0.2.8\n");
}

TEST_F(InstallFolder, AFailureAtAnyStepLeavesTheOldInstallRunning) {
    const std::string package = make_archive(install_entries("0.2.8"));
    for (const std::string failing : {"stage", "space", "unpack", "write", "check", "swap"}) {
        InstallHooks hooks;
        hooks.before = [&](std::string_view step) -> shell::Result<void> {
            if (step == failing) return shell::make_error("injected failure at " + failing);
            return {};
        };
        const auto result = install_package(folder, package, "vostrel", hooks);
        ASSERT_FALSE(result) << failing;
        EXPECT_EQ(result.error(), "injected failure at " + failing);
        EXPECT_EQ(run(program), "0.2.7\n") << failing;
        EXPECT_TRUE(beside().empty()) << failing << ": a staging folder was left behind";
    }
}

TEST_F(InstallFolder, AFailureAfterTheSwapStillKeepsThePreviousVersion) {
    InstallHooks hooks;
    hooks.before = [](std::string_view step) -> shell::Result<void> {
        if (step == "keep-previous") return shell::make_error("cannot rename");
        return {};
    };
    ASSERT_TRUE(install_package(folder, make_archive(install_entries("0.2.8")), "vostrel", hooks));
    EXPECT_EQ(run(program), "0.2.8\n");
    // The old version stays in the staging folder until the new one has started.
    ASSERT_EQ(beside().size(), 1u);
    EXPECT_EQ(run(folder.parent_path() / beside()[0] / "vostrel" / "vostrel"), "0.2.7\n");
    remove_previous_install(folder);
    EXPECT_TRUE(beside().empty());
}

TEST_F(InstallFolder, RefusesPackagesThatAreNotACompleteInstallFolder) {
    auto entries = install_entries("0.2.8");
    auto without = [&](const std::string& path) {
        auto copy = entries;
        std::erase_if(copy, [&](const auto& e) { return e.path == path; });
        return copy;
    };
    auto with = [&](testing_support::PackageEntry extra) {
        auto copy = entries;
        copy.push_back(extra);
        return copy;
    };
    struct Case {
        const char* name;
        std::string package;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"not an archive", "just some bytes", "not an archive"},
        {"truncated", truncated_archive(), "damaged"},
        {"no program", make_archive(without("vostrel/vostrel")), "holds no program vostrel"},
        {"no marker", make_archive(without("vostrel/per-user-install")), "not a per-user install"},
        {"climbs out", make_archive(with({"vostrel/../../evil", "x"})), "outside its folder"},
        {"absolute", make_archive(with({"/tmp/evil", "x"})), "outside its folder"},
        {"two folders", make_archive(with({"other/file", "x"})), "exactly one folder"},
        {"a device", make_archive(with({"vostrel/dev", "", AE_IFCHR})),
         "kind that is not installed"},
        {"writes through its own link",
         [&] {
             auto copy = with({"vostrel/out", temp.path().string(), AE_IFLNK, 0777});
             copy.push_back({"vostrel/out/evil", "x"});
             return make_archive(copy);
         }(),
         "could not be unpacked"},
    };
    for (const auto& c : cases) {
        const auto result = install_package(folder, c.package, "vostrel");
        ASSERT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find(c.error), std::string::npos)
            << c.name << ": " << result.error();
        EXPECT_EQ(run(program), "0.2.7\n") << c.name;
        EXPECT_TRUE(beside().empty()) << c.name;
    }
    EXPECT_FALSE(fs::exists(temp.path() / "evil"));
}

TEST_F(InstallFolder, ALackOfSpaceIsToldBeforeAnythingIsUnpacked) {
    InstallHooks hooks;
    hooks.free_bytes = [](const fs::path&) { return std::uint64_t{1000}; };
    const auto result =
        install_package(folder, make_archive(install_entries("0.2.8")), "vostrel", hooks);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("not enough free space"), std::string::npos) << result.error();
    EXPECT_EQ(run(program), "0.2.7\n");
    EXPECT_TRUE(beside().empty());
}

TEST_F(InstallFolder, OnlyAMarkedFolderTheUserMayWriteIsAPerUserInstall) {
    EXPECT_TRUE(is_per_user_install(folder));
    fs::remove(folder / per_user_marker);
    EXPECT_FALSE(is_per_user_install(folder));
    EXPECT_FALSE(is_per_user_install(temp.path() / "missing"));
}

}  // namespace
