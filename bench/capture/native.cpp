// The native half of screenshot to event: from the companion's write of its line to the
// quick window's script evaluation (the page's fetch of the parked payload is not included),
// on a platform without a display. Prints the figures; never fails on time.
// Usage: bench_capture_native [LINE_MB] [ROUNDS]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "src/states/states.hpp"
#include "src/utils/capture/capture.hpp"
#include "src/utils/companion/locate.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using Clock = std::chrono::system_clock;

long long now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

long long read_sent(const std::filesystem::path& file) {
    std::ifstream in(file);
    long long ns = 0;
    in >> ns;
    return ns;
}

}  // namespace

int main(int argc, char** argv) {
    double line_mb = argc > 1 ? std::atof(argv[1]) : 7.5;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
    auto folder = std::filesystem::temp_directory_path() /
                  ("vostrel-bench-native-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    // A Base64-like line, and a companion that reads it before it takes the time and writes.
    std::string line(static_cast<std::size_t>(line_mb * 1e6), 'A');
    std::mt19937 rng(5);
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (auto& c : line) c = alphabet[rng() % 64];
    std::ofstream(folder / "line.txt") << line << "\n";
    std::ofstream(folder / "screencapture")
        << "#!/usr/bin/env python3\nimport os, sys, time\nhere = os.path.dirname(__file__)\n"
           "line = open(os.path.join(here, 'line.txt'), 'rb').read()\n"
           "open(os.path.join(here, 'sent.txt'), 'w').write(str(time.time_ns()))\n"
           "sys.stdout.buffer.write(line)\n";
    ::chmod((folder / "screencapture").c_str(), 0755);

    auto platform = std::make_unique<testing_support::FakePlatform>();
    auto* fake = platform.get();
    fake->dispatcher_.inline_posts = true;
    shell::App app(std::move(platform), 2);
    app.manage<vostrel::GlobalState>(vostrel::make_global_state());
    app.manage<vostrel::companion::ProgramFolder>(
        std::make_shared<vostrel::companion::ProgramFolder>(
            vostrel::companion::ProgramFolder{folder}));
    shell::WindowSpec quick;
    quick.label = "quick";
    if (!fake->windows_.build(quick)) return 1;
    auto* window = fake->windows_.fake("quick");

    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        window->scripts.clear();
        vostrel::start_capture(app);
        while (window->scripts.empty()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        long long received = now_ns();
        while (!vostrel::is_not_capturing(app))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ms.push_back(static_cast<double>(received - read_sent(folder / "sent.txt")) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "companion line of %.1f MB -> quick window's event script: median %.1f ms, "
        "min %.1f, max %.1f over %d runs\n",
        line_mb, ms[ms.size() / 2], ms.front(), ms.back(), rounds);
    std::filesystem::remove_all(folder);
    return 0;
}
