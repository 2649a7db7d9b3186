// Prints how long reading and writing a bridge payload takes: a 16 MB string (a data URL), and
// an OCR-like answer of many small objects with non-ASCII text.
#include <chrono>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "shell/core/json_fast.hpp"

namespace {

using nlohmann::json;

double best_ms(const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void measure(const char* name, const std::string& text) {
    const json value = json::parse(text);
    const double mb = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    const double ref_parse = best_ms([&] { const json parsed = json::parse(text); });
    const double our_parse = best_ms([&] { (void)shell::json_fast::parse(text); });
    const double ref_dump =
        best_ms([&] { (void)value.dump(-1, ' ', false, json::error_handler_t::replace); });
    const double our_dump = best_ms([&] { (void)shell::json_fast::dump(value); });
    std::printf("%s (%.1f MB): parse %.1f ms (nlohmann %.1f ms), dump %.1f ms (nlohmann %.1f ms)\n",
                name, mb, our_parse, ref_parse, our_dump, ref_dump);
}

}  // namespace

int main() {
    measure("16 MB string", json{{"key", "big"}, {"value", std::string(16 << 20, 'x')}}.dump());
    json lines = json::array();
    for (int i = 0; i < 40000; ++i) {
        lines.push_back({{"text", "识别的文字 line " + std::to_string(i)},
                         {"box", {i, i + 1, 200, 18}},
                         {"confidence", 0.5 + (i % 50) / 100.0}});
    }
    measure("OCR-like answer", json{{"lines", lines}}.dump());
    return 0;
}
