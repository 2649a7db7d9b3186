// The capture road over fake companion programs: what reaches the quick window, when the guard
// is released, when the failure box shows and what is logged.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "shell/core/dialogs.hpp"
#include "shell/core/log.hpp"
#include "src/states/states.hpp"
#include "src/utils/capture/capture.hpp"
#include "src/utils/companion/locate.hpp"
#include "tests/cpp/companion/fake_programs.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using companion_testing::ProgramFolder;
using namespace std::chrono_literals;

// Message boxes, each with the number of scripts the quick window had received by then.
class RecordingDialogs : public shell::Dialogs {
  public:
    explicit RecordingDialogs(testing_support::FakeWindow* quick)
        : shell::Dialogs(nullptr), m_quick(quick) {}
    struct Shown {
        shell::MessageOptions options;
        std::size_t events_before;
    };
    std::vector<Shown> shown;

  protected:
    void message_impl(const shell::MessageOptions& options, std::function<void()>) override {
        shown.push_back({options, m_quick->scripts.size()});
    }
    void ask_impl(const shell::MessageOptions&, shell::QuestionButtons,
                  shell::QuestionCallback) override {}
    void open_impl(const shell::OpenDialogOptions&, shell::OpenCallback) override {}
    void save_impl(const shell::SaveDialogOptions&, shell::SaveCallback) override {}

  private:
    testing_support::FakeWindow* m_quick;
};

class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto platform = std::make_unique<testing_support::FakePlatform>();
        m_platform = platform.get();
        // Posts run where they are made, and one worker runs the watchers one after another,
        // so a task queued behind a watcher tells when it has finished.
        m_platform->dispatcher_.inline_posts = true;
        app = std::make_unique<shell::App>(std::move(platform), 1);
        app->manage<vostrel::GlobalState>(vostrel::make_global_state());
        app->manage<vostrel::companion::ProgramFolder>(
            std::make_shared<vostrel::companion::ProgramFolder>(
                vostrel::companion::ProgramFolder{folder.path()}));
        shell::WindowSpec quick_spec;
        quick_spec.label = "quick";
        ASSERT_TRUE(m_platform->windows_.build(quick_spec));
        shell::WindowSpec main_spec;
        main_spec.label = "main";
        ASSERT_TRUE(m_platform->windows_.build(main_spec));
        quick = m_platform->windows_.fake("quick");
        dialogs = std::make_shared<RecordingDialogs>(quick);
        shell::manage_dialogs(*app, dialogs);
        ASSERT_TRUE(
            shell::log::start(folder.path() / "logs", "test.log", 40000, shell::log::Level::Info));
    }

    // The fake program, started by every trigger; `$0.starts` counts its starts.
    void program(const std::string& body) {
        folder.script("screencapture", "echo started >> \"$0.starts\"\n" + body);
    }
    int starts() {
        std::ifstream in(folder.path() / "screencapture.starts");
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
    void release_waiting_programs() { std::ofstream(folder.path() / "screencapture.go"); }
    static constexpr const char* wait_for_release =
        "while [ ! -e \"$0.go\" ]; do sleep 0.02; done\n";

    // Waits until the watchers started so far have finished.
    void wait_for_watchers() {
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        app->workers().submit([done] { done->set_value(); });
        ASSERT_EQ(future.wait_for(30s), std::future_status::ready) << "a watcher did not finish";
    }
    bool capturing() { return !vostrel::is_not_capturing(*app); }
    bool wait_until(const std::function<bool()>& condition) {
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(10ms))
            if (condition()) return true;
        return false;
    }

    // The data URLs of the screenshot events the quick window received, in order.
    std::vector<std::string> screenshots() {
        std::vector<std::string> out;
        for (const auto& script : quick->scripts) {
            auto open = script.find('(');
            auto close = script.rfind(')');
            auto args = nlohmann::json::parse(script.substr(open + 1, close - open - 1));
            EXPECT_EQ(args[0], "vostrel://screenshot");
            if (script.find("dispatchParked") == std::string::npos) {
                out.push_back(data_url_of(args[1]));
                continue;
            }
            std::string text = app->event_park().take(args[1]).value();
            // Large payloads are plain Base64: read them without a (slow) parse.
            const std::string head = "{\"data_url\":\"", tail = "\"}";
            if (text.rfind(head, 0) == 0 && text.find('\\') == std::string::npos &&
                text.size() > head.size() + tail.size() &&
                text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
                out.push_back(text.substr(head.size(), text.size() - head.size() - tail.size()));
            else
                out.push_back(data_url_of(nlohmann::json::parse(text)));
        }
        return out;
    }
    static std::string data_url_of(const nlohmann::json& payload) {
        EXPECT_EQ(payload.size(), 1u);
        return payload.at("data_url");
    }
    std::string log_text() {
        shell::log::flush();
        std::ifstream in(folder.path() / "logs" / "test.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ProgramFolder folder;
    testing_support::FakePlatform* m_platform = nullptr;
    std::unique_ptr<shell::App> app;
    testing_support::FakeWindow* quick = nullptr;
    std::shared_ptr<RecordingDialogs> dialogs;
};

TEST_F(CaptureTest, EachRunEndsWithTheGuardReleased) {
    struct Case {
        const char* what;
        const char* body;
        std::vector<std::string> data_urls;
        bool box;
    };
    const std::string png = "data:image/png;base64,";
    const Case cases[] = {
        {"two lines, then 0", "printf 'iVBO1\\niVBO2\\n'", {png + "iVBO1", png + "iVBO2"}, false},
        {"nothing printed, then 0", "exit 0", {}, false},
        {"one line, then 1", "echo iVBO; exit 1", {png + "iVBO"}, true},
        {"ended by a signal", "kill -9 $$", {}, true},
        {"an empty line", "echo", {png}, false},
        {"lines ended by CR LF", "printf 'AAAA\\r\\n'", {png + "AAAA\r"}, false},
        {"a line that is not UTF-8", "printf '\\377\\n'", {}, false},
        {"a last line without LF", "printf 'QUJD'", {png + "QUJD"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        quick->scripts.clear();
        dialogs->shown.clear();
        program(c.body);
        vostrel::start_capture(*app);
        wait_for_watchers();
        EXPECT_EQ(screenshots(), c.data_urls);
        EXPECT_FALSE(capturing());
        ASSERT_EQ(dialogs->shown.size(), c.box ? 1u : 0u);
        if (c.box) {
            const auto& box = dialogs->shown[0];
            EXPECT_EQ(box.options.title, "Error");
            EXPECT_EQ(box.options.text, "Failed to capture a screenshot");
            EXPECT_EQ(box.options.owner, "quick");
            EXPECT_EQ(box.options.kind, shell::MessageKind::Info);
            EXPECT_EQ(box.events_before, c.data_urls.size()) << "the box comes after the images";
        }
    }
    EXPECT_EQ(m_platform->windows_.fake("main")->scripts.size(), 0u) << "only quick is told";
    EXPECT_EQ(log_text(), "");
}

TEST_F(CaptureTest, ATriggerWhileCapturingDoesNothing) {
    program(std::string(wait_for_release) + "echo late");
    vostrel::start_capture(*app);
    ASSERT_TRUE(wait_until([&] { return starts() == 1; }));
    EXPECT_TRUE(capturing());
    vostrel::start_capture(*app);
    vostrel::start_capture(*app);
    release_waiting_programs();
    wait_for_watchers();
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(screenshots().size(), 1u);
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(log_text(), "");
}

TEST_F(CaptureTest, AnErrorOutputLineOrAFailureReleasesTheGuardWhileTheProgramRuns) {
    // An error-output line, and an output line that is not UTF-8 (a failure of the reader).
    for (const char* first : {"echo 'no grab' >&2", "printf '\\377\\n'"}) {
        SCOPED_TRACE(first);
        std::filesystem::remove(folder.path() / "screencapture.starts");
        std::filesystem::remove(folder.path() / "screencapture.go");
        quick->scripts.clear();
        program(std::string(first) + "\n" + wait_for_release + "echo img");
        vostrel::start_capture(*app);
        ASSERT_TRUE(wait_until([&] { return !capturing(); })) << "the guard stayed";
        // The first program still runs; a new trigger starts a second one beside it.
        vostrel::start_capture(*app);
        EXPECT_TRUE(wait_until([&] { return starts() == 2; }));
        release_waiting_programs();
        wait_for_watchers();
        EXPECT_EQ(screenshots(), (std::vector<std::string>(2, "data:image/png;base64,img")));
        EXPECT_FALSE(capturing());
        EXPECT_TRUE(dialogs->shown.empty());
    }
    EXPECT_EQ(log_text().find("no grab"), std::string::npos) << "error output is not logged";
}

TEST_F(CaptureTest, AMissingProgramIsLoggedAndTheNextTriggerTriesAgain) {
    vostrel::start_capture(*app);
    EXPECT_FALSE(capturing());
    vostrel::start_capture(*app);
    EXPECT_FALSE(capturing());
    std::string log = log_text();
    const std::string line =
        "[app::utils::capture][ERROR] screenshot err: No such file or directory (os error 2)\n";
    auto first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(line, first + 1), std::string::npos) << "the second trigger tried again";
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_TRUE(quick->scripts.empty());

    program("echo now");
    vostrel::start_capture(*app);
    wait_for_watchers();
    EXPECT_EQ(screenshots(), (std::vector<std::string>{"data:image/png;base64,now"}));
}

TEST_F(CaptureTest, TheModeTextReachesTheProgramAsOneArgumentUnchanged) {
    vostrel::set_capture_mode(*app, "dyn amic; $(touch injected) *");
    program("printf '%s|' \"$#\" \"$@\"; echo");
    vostrel::start_capture(*app);
    wait_for_watchers();
    EXPECT_EQ(
        screenshots(),
        (std::vector<std::string>{"data:image/png;base64,2|-mode|dyn amic; $(touch injected) *|"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "injected"));
}

TEST_F(CaptureTest, AThousandLargeImagesAllArriveBeforeTheEnd) {
    std::string line(100'000, 'B');
    line.back() = 'E';
    std::ofstream(folder.path() / "screencapture.line") << line;
    program("yes \"$(cat \"$0.line\")\" | head -n 1000; exit 2");
    vostrel::start_capture(*app);
    wait_for_watchers();
    auto urls = screenshots();
    ASSERT_EQ(urls.size(), 1000u);
    for (const auto& url : urls) ASSERT_EQ(url, "data:image/png;base64," + line);
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].events_before, 1000u);
    EXPECT_FALSE(capturing());
}

TEST_F(CaptureTest, WithoutDialogsTheFailureIsLogged) {
    app->manage<shell::Dialogs>(std::shared_ptr<shell::Dialogs>());
    program("exit 1");
    vostrel::start_capture(*app);
    wait_for_watchers();
    EXPECT_NE(log_text().find("Failed to capture a screenshot"), std::string::npos);
    EXPECT_FALSE(capturing());
}

}  // namespace
