#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "src/cmds/bodies.hpp"
#include "src/utils/choose/choose_file.hpp"
#include "tests/cpp/files/fake_dialogs.hpp"
#include "tests/cpp/files/temp_folder.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using vostrel::testing::FakeDialogs;
using vostrel::testing::TempFolder;

class ChooseFile : public ::testing::Test {
  protected:
    ChooseFile() {
        dialogs = std::make_shared<FakeDialogs>();
        shell::manage_dialogs(*fake.app, dialogs);
        shell::WindowSpec quick;
        quick.label = "quick";
        quick.visible = false;
        (void)fake.app->windows().build(quick);
        fake.app->listen(vostrel::choose_file_event, [this](const json& payload) {
            std::lock_guard lock(mutex);
            events.push_back(payload);
            arrived.notify_all();
        });
    }
    // The workers run on detached threads of their own, which may still be returning from
    // their emit when the events have arrived: the app must outlive them.
    ~ChooseFile() override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (thread_count() > threads_at_start && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    static int thread_count() {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
        }
        return 0;
    }
    // Waits for `count` events in all (the worker runs on a thread of its own).
    std::vector<json> wait_for(std::size_t count) {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() >= count; });
        return events;
    }
    std::vector<json> sent() {
        std::lock_guard lock(mutex);
        return events;
    }

    TempFolder folder;
    testing_support::FakeApp fake;
    const int threads_at_start = thread_count();
    std::shared_ptr<FakeDialogs> dialogs;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<json> events;
};

TEST_F(ChooseFile, ShowsQuickAndOffersTheImageTypesInADialogItOwns) {
    vostrel::choose_file(*fake.app);
    auto* quick = fake.platform->windows_.fake("quick");
    EXPECT_EQ(quick->calls, (std::vector<std::string>{"unminimize", "show", "focus"}));
    ASSERT_EQ(dialogs->opens.size(), 1u);
    const auto& options = dialogs->opens[0];
    EXPECT_EQ(options.owner, "quick");
    EXPECT_FALSE(options.multiple);
    EXPECT_FALSE(options.directory);
    EXPECT_TRUE(options.title.empty());
    EXPECT_TRUE(options.default_path.empty());
    ASSERT_EQ(options.filters.size(), 1u);
    EXPECT_EQ(options.filters[0].name, "*");
    EXPECT_EQ(options.filters[0].extensions,
              (std::vector<std::string>{"jpg", "jpeg", "png", "gif", "bmp", "svg"}));
}

TEST_F(ChooseFile, TwoDialogsSendTwoEventsEachWithItsOwnFile) {
    const auto png = folder.write("shot.jpg", "\x89PNG\r\n\x1A\n");  // named .jpg, a PNG inside
    const auto svg = folder.write("logo.svg", "<?xml version=\"1.0\"?>\n<svg/>");
    vostrel::choose_file(*fake.app);
    vostrel::choose_file(*fake.app);  // a second dialog while the first is open
    ASSERT_EQ(dialogs->pending_opens.size(), 2u);
    dialogs->pending_opens[1]({svg});
    EXPECT_EQ(wait_for(1).size(), 1u);
    dialogs->pending_opens[0]({png});
    auto both = wait_for(2);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], json({{"file_path", svg},
                             {"data_url",
                              "data:image/svg+xml;base64,"
                              "PD94bWwgdmVyc2lvbj0iMS4wIj8+CjxzdmcvPg=="}}));
    EXPECT_EQ(both[1],
              json({{"file_path", png}, {"data_url", "data:image/png;base64,iVBORw0KGgo="}}));
    // The chooser's answer is the user's choice: the file commands may read it now.
    auto read = vostrel::cmds::run_read_file_dataurl(*fake.app, png);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), "data:image/png;base64,iVBORw0KGgo=");
}

TEST_F(ChooseFile, NothingIsSentForACancelledDialogOrAFileWithNothingToSend) {
    vostrel::choose_file_worker(std::nullopt, *fake.app);
    vostrel::choose_file_worker(folder.write("empty.png", ""), *fake.app);
    vostrel::choose_file_worker(folder.file("missing.png"), *fake.app);
    vostrel::choose_file_worker(folder.path(), *fake.app);  // a folder cannot be read as a file
    const auto odd_name = folder.write("caf\xE9.png", "\x89PNG");  // not UTF-8: no payload
    vostrel::choose_file_worker(odd_name, *fake.app);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(dialogs->messages.empty());
    // And through the dialog: the quick window stays shown.
    dialogs->open_answers.push_back({});
    vostrel::choose_file(*fake.app);
    EXPECT_TRUE(fake.platform->windows_.fake("quick")->visible);
}

}  // namespace
