// The engine's own warm figure, the floor of a later local_ocr call: one engine set up once per
// language set, then the same image recognised again and again (automatic page segmentation,
// every line read, as the command does). Prints the median of the later calls in milliseconds.
// Usage: bench_ocr_warm IMAGE LANGUAGES ROUNDS
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const char* prefix = std::getenv("TESSDATA_PREFIX");
    tesseract::TessBaseAPI api;
    api.SetVariable("debug_file", "/dev/null");
    if (api.Init(prefix ? prefix : "/usr/share/tesseract-ocr/5/tessdata", argv[2],
                 tesseract::OEM_DEFAULT) != 0)
        return 1;
    api.SetPageSegMode(tesseract::PSM_AUTO);
    Pix* image = pixRead(argv[1]);
    if (!image) return 1;
    std::vector<double> ms;
    for (int i = 0, n = std::atoi(argv[3]); i <= n; ++i) {
        auto start = std::chrono::steady_clock::now();
        api.SetImage(image);
        if (api.Recognize(nullptr) != 0) return 1;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        int lines = 0;
        if (it) do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                lines += text != nullptr;
            } while (it->Next(tesseract::RIL_TEXTLINE));
        api.Clear();
        if (i > 0)  // the first call pays for the engine's first allocations, as the command's does
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    }
    pixDestroy(&image);
    api.End();
    std::sort(ms.begin(), ms.end());
    std::printf("%.1f\n", ms[ms.size() / 2]);
    return 0;
}
