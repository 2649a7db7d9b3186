// bench_neural_ocr IMAGE [THREADS...]: the neural engine's lines for IMAGE, then the median
// time of a warm call for each thread count (default 1 2 4 8).
#include <leptonica/allheaders.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "src/utils/ocr/neural_engine.hpp"

int main(int argc, char** argv) {
    using namespace vostrel::ocr;
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_neural_ocr IMAGE [THREADS...]\n");
        return 2;
    }
    Pix* image = pixRead(argv[1]);
    if (!image) return 1;
    std::vector<int> threads;
    for (int i = 2; i < argc; ++i) threads.push_back(std::atoi(argv[i]));
    if (threads.empty()) threads = {1, 2, 4, 8};
    const NeuralFiles files{VOSTREL_OCR_LIBRARY, VOSTREL_OCR_MODELS_DIR};
    bool printed = false;
    for (int n : threads) {
        const auto start = std::chrono::steady_clock::now();
        auto engine = NeuralEngine::load(files, n);
        if (!engine) {
            std::fprintf(stderr, "%s\n", engine.error().c_str());
            return 1;
        }
        const double load_ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        std::vector<double> times;
        for (int round = 0; round < 6; ++round) {
            const auto t = std::chrono::steady_clock::now();
            auto lines = engine.value()->read(image);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t)
                    .count());
            if (!printed && lines) {
                for (const auto& line : lines.value()) std::printf("%s\n", line.dump().c_str());
                printed = true;
            }
        }
        times.erase(times.begin());  // the first run also warms the library's caches
        std::sort(times.begin(), times.end());
        std::printf("threads %d: load %.0f ms, warm call %.0f ms (median of %zu)\n", n, load_ms,
                    times[times.size() / 2], times.size());
    }
    pixDestroy(&image);
    return 0;
}
