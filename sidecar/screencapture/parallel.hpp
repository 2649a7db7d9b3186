#pragma once
// Short bursts of work spread over the machine's cores: the encoding of one picture.
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace screencapture {

// Threads worth starting for one picture: the cores, but no more than eight (beyond that a 4K
// picture's bands gained nothing measurable).
inline int worker_count() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
}

// Runs task(0) ... task(count - 1) on up to `threads` threads, the caller's among them, and
// returns when all have run. The tasks must not throw. Fewer threads than asked for (the system
// refused one) only makes it slower.
template <typename Task>
void in_parallel(int count, int threads, Task&& task) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < count;) task(i);
    };
    std::vector<std::thread> helpers;
    try {
        for (int t = 1; t < std::min(threads, count); ++t) helpers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (auto& helper : helpers) helper.join();
}

}  // namespace screencapture
