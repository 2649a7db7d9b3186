// The companion-process facility against real (fake) programs: line splitting, ordering,
// failures, what the program inherits, and the registry the quit road uses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "src/utils/companion/registry.hpp"
#include "src/utils/companion/spawn.hpp"
#include "tests/cpp/companion/fake_programs.hpp"

namespace {

using namespace vostrel::companion;
using companion_testing::describe;
using companion_testing::ProgramFolder;

// Every event of the stream, described, until it ends. A stream that does not end within the
// time limit fails the test instead of hanging it.
std::vector<std::string> drain(EventStream events,
                               std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto shared = std::make_shared<EventStream>(std::move(events));
    auto done = std::async(std::launch::async, [shared] {
        std::vector<std::string> out;
        while (auto event = shared->next()) out.push_back(describe(*event));
        return out;
    });
    if (done.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << "the stream did not end";
        std::thread([d = std::move(done)]() mutable { d.wait(); }).detach();
        return {};
    }
    return done.get();
}

std::vector<std::string> run_script(const ProgramFolder& folder, const std::string& body,
                                    const std::vector<std::string>& args = {}) {
    auto started = spawn(folder.script("program", body), args);
    if (!started) {
        ADD_FAILURE() << started.error();
        return {};
    }
    return drain(std::move(started.value().events));
}

struct Case {
    const char* what;
    const char* body;
    std::vector<std::string> events;
};

TEST(CompanionTest, DeliversLinesAndTheEndInOrder) {
    const Case cases[] = {
        {"two lines, then the end",
         "printf 'first\\nsecond\\n'",
         {"out:first", "out:second", "exit:0"}},
        {"no output", "exit 0", {"exit:0"}},
        {"a last line without a line feed counts", "printf 'a\\nb'", {"out:a", "out:b", "exit:0"}},
        {"an empty line is a line", "printf '\\n\\n'", {"out:", "out:", "exit:0"}},
        {"a carriage return stays in the line",
         "printf 'a\\r\\nb\\r\\n'",
         {"out:a\r", "out:b\r", "exit:0"}},
        {"error output has lines of its own", "echo oops >&2; exit 3", {"err:oops", "exit:3"}},
        {"a line that is not UTF-8 is a failure, the next line still comes",
         "printf 'ok\\n\\377\\300\\nafter\\n'",
         {"out:ok", "fail:the companion's output is not UTF-8", "out:after", "exit:0"}},
        {"multi-byte UTF-8 passes", "printf '\\342\\234\\223\\n'", {"out:\u2713", "exit:0"}},
        {"a signal leaves no exit code", "kill -9 $$", {"signal:9"}},
        {"standard input reads end-of-file at once",
         "if read x; then echo data; else echo eof; fi",
         {"out:eof", "exit:0"}},
    };
    ProgramFolder folder;
    for (const auto& c : cases) EXPECT_EQ(run_script(folder, c.body), c.events) << c.what;
}

TEST(CompanionTest, LinesOfOneStreamKeepTheirOrderAcrossStreams) {
    ProgramFolder folder;
    auto events = run_script(folder, "for i in 1 2 3 4 5; do echo o$i; echo e$i >&2; done");
    std::vector<std::string> out, err;
    for (const auto& e : events) {
        if (e.rfind("out:", 0) == 0) out.push_back(e);
        if (e.rfind("err:", 0) == 0) err.push_back(e);
    }
    EXPECT_EQ(out, (std::vector<std::string>{"out:o1", "out:o2", "out:o3", "out:o4", "out:o5"}));
    EXPECT_EQ(err, (std::vector<std::string>{"err:e1", "err:e2", "err:e3", "err:e4", "err:e5"}));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "exit:0");
}

TEST(CompanionTest, AThousandLargeLinesAllArriveBeforeTheEnd) {
    ProgramFolder folder;
    std::string line(100'000, 'Q');
    line[0] = 'A';
    line.back() = 'Z';
    std::ofstream(folder.path() / "program.txt") << line;  // "$0.txt" for the script
    auto started = spawn(folder.script("program", "yes \"$(cat \"$0.txt\")\" | head -n 1000"), {});
    ASSERT_TRUE(started) << started.error();
    auto events = drain(std::move(started.value().events), std::chrono::seconds(60));
    ASSERT_EQ(events.size(), 1001u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "out:" + line), 1000);
    EXPECT_EQ(events.back(), "exit:0");
}

TEST(CompanionTest, LinesLongerThanOneReadStayWhole) {
    ProgramFolder folder;
    auto events = run_script(folder,
                             "head -c 3000000 /dev/zero | tr '\\0' x; echo; echo small;"
                             "head -c 2500000 /dev/zero | tr '\\0' y; printf '\\nz\\n';"
                             "head -c 1500000 /dev/zero | tr '\\0' w");
    EXPECT_EQ(events, (std::vector<std::string>{"out:" + std::string(3'000'000, 'x'), "out:small",
                                                "out:" + std::string(2'500'000, 'y'), "out:z",
                                                "out:" + std::string(1'500'000, 'w'), "exit:0"}));
}

TEST(CompanionTest, ArgumentsEnvironmentAndFolderComeUnchanged) {
    ProgramFolder folder;
    ::setenv("VOSTREL_COMPANION_PROBE", "probe value", 1);
    auto events = run_script(folder,
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo \"$#\";"
                             "echo \"$VOSTREL_COMPANION_PROBE\"; pwd",
                             {"-mode", "$(touch injected) * ; |", ""});
    ::unsetenv("VOSTREL_COMPANION_PROBE");
    EXPECT_EQ(events,
              (std::vector<std::string>{
                  "out:-mode", "out:$(touch injected) * ; |", "out:", "out:3", "out:probe value",
                  "out:" + std::filesystem::current_path().string(), "exit:0"}));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "injected"));
}

TEST(CompanionTest, NoOtherDescriptorIsInherited) {
    ProgramFolder folder;
    int leaky = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
    ASSERT_GT(leaky, 2);
    auto fd = std::to_string(leaky);
    auto events = run_script(folder, "[ -e /proc/$$/fd/" + fd + " ] && echo leaked || echo closed");
    ::close(leaky);
    EXPECT_EQ(events, (std::vector<std::string>{"out:closed", "exit:0"}));
}

TEST(CompanionTest, StartFailuresCarryTheSystemText) {
    ProgramFolder folder;
    auto missing = spawn(folder.path() / "screencapture", {"-mode", "general"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");

    std::ofstream(folder.path() / "plain") << "not a program\n";
    auto not_executable = spawn(folder.path() / "plain", {});
    ASSERT_FALSE(not_executable);
    EXPECT_EQ(not_executable.error(), "Permission denied (os error 13)");

    EXPECT_FALSE(spawn("relative/program", {}));
}

TEST(CompanionTest, AProgramThatCannotBeWaitedForEndsTheStreamAfterItsLines) {
    // With SIGCHLD ignored the system reaps the program by itself, and waiting for it fails.
    ProgramFolder folder;
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &old), 0);
    auto events = run_script(folder, "echo line");
    ::sigaction(SIGCHLD, &old, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "out:line",
                          "fail:cannot wait for the companion: No child processes (os error 10)"}));
}

TEST(CompanionTest, AGrandchildHoldingThePipesDoesNotHoldTheEnd) {
    ProgramFolder folder;
    // The background sleep keeps the output pipe open after the program itself has ended.
    auto events = run_script(folder, "echo before; sleep 8 & exit 0");
    EXPECT_EQ(events, (std::vector<std::string>{"out:before", "exit:0"}));
}

TEST(CompanionTest, KillAllEndsRunningCompanionsAndTheRegistryForgetsThem) {
    ProgramFolder folder;
    auto started = spawn(folder.script("program", "echo up; exec sleep 30"), {});
    ASSERT_TRUE(started) << started.error();
    pid_t pid = started.value().pid;
    auto& events = started.value().events;
    auto first = events.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(describe(*first), "out:up");
    auto now = running();
    EXPECT_NE(std::find(now.begin(), now.end(), pid), now.end());

    kill_all();
    EXPECT_EQ(drain(std::move(events)), (std::vector<std::string>{"signal:9"}));
    now = running();
    EXPECT_EQ(std::find(now.begin(), now.end(), pid), now.end());
}

TEST(CompanionTest, ALeftStreamDoesNotBlockTheProgram) {
    ProgramFolder folder;
    auto started = spawn(folder.script("program", "yes line | head -n 200000; echo done"), {});
    ASSERT_TRUE(started) << started.error();
    pid_t pid = started.value().pid;
    { EventStream dropped = std::move(started.value().events); }
    // The readers drain the pipe for nobody, so the program reaches its end.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        auto now = running();
        if (std::find(now.begin(), now.end(), pid) == now.end()) break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the program is still blocked";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace
