#include "src/utils/ocr/neural_engine.hpp"

#include <leptonica/allheaders.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <opencv2/imgproc.hpp>

#include "src/utils/ocr/recogniser.hpp"
#include "src/utils/ocr/text_boxes.hpp"

namespace vostrel::ocr {
namespace fs = std::filesystem;

NeuralFiles NeuralFiles::beside_executable() {
    // Where the executable cannot be read, the paths are taken relative, and fail to load.
    std::error_code unread;
    const fs::path dir = fs::read_symlink("/proc/self/exe", unread).parent_path();
    NeuralFiles files{dir / "lib/libonnxruntime.so.1", dir / "share/vostrel/ocr-models"};
    std::error_code error;
    if (!fs::is_directory(files.models, error))
        files.models = dir / "../../share/vostrel/ocr-models";
    return files;
}

std::pair<std::string, float> ctc_greedy_decode(const float* probabilities, int steps, int classes,
                                                const std::vector<std::string>& keys) {
    std::string text;
    float sum = 0;
    int count = 0, previous = 0;
    for (int t = 0; t < steps; ++t) {
        const float* row = probabilities + std::size_t(t) * classes;
        const int best = int(std::max_element(row, row + classes) - row);
        // A class repeated over steps is one character; a blank between two repeats parts them.
        if (best != 0 && best != previous) {
            const std::size_t key = std::size_t(best) - 1;
            text += key < keys.size() ? keys[key] : std::string(" ");
            sum += row[best];
            ++count;
        }
        previous = best;
    }
    return {text, count ? sum / count : 0.0f};
}

namespace {

// The longer side the detector sees, at most. The usual 960 halves a full-HD screenshot, and
// its 12 px text then loses lines and words; 2560 reads such screens at their own size.
constexpr int detector_side_limit = 2560;
constexpr int line_height = 48;  // the recogniser's input height
constexpr int batch_size = 6;
constexpr float min_line_score = 0.5f;  // lines read with less confidence are noise

// The picture as 8-bit BGR, the channel order both models were trained on.
cv::Mat to_bgr(Pix* image) {
    // A picture that is already 32-bit (every decoded PNG and JPEG) is read in place, not copied.
    Pix* rgb = pixGetDepth(image) == 32 ? pixClone(image) : pixConvertTo32(image);
    const int w = pixGetWidth(rgb), h = pixGetHeight(rgb), wpl = pixGetWpl(rgb);
    cv::Mat out(h, w, CV_8UC3);
    const l_uint32* data = pixGetData(rgb);
    for (int y = 0; y < h; ++y) {
        const l_uint32* in = data + std::size_t(y) * wpl;
        auto* px = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x)
            px[x] = {static_cast<unsigned char>(in[x] >> 8),
                     static_cast<unsigned char>(in[x] >> 16),
                     static_cast<unsigned char>(in[x] >> 24)};
    }
    pixDestroy(&rgb);
    return out;
}

int round_to_32(double v) {
    return std::max(32, int(std::lround(v / 32)) * 32);
}

// Detector input: the longer side limited, each side a multiple of 32, normalised by the
// training set's mean and deviation.
onnx::Tensor detector_input(const cv::Mat& bgr, float& scale_x, float& scale_y) {
    const double ratio = std::min(1.0, double(detector_side_limit) / std::max(bgr.cols, bgr.rows));
    const int w = round_to_32(bgr.cols * ratio), h = round_to_32(bgr.rows * ratio);
    cv::Mat resized;
    cv::resize(bgr, resized, cv::Size(w, h));
    scale_x = float(bgr.cols) / w;
    scale_y = float(bgr.rows) / h;
    static constexpr float mean[3] = {0.485f, 0.456f, 0.406f},
                           deviation[3] = {0.229f, 0.224f, 0.225f};
    onnx::Tensor t{{1, 3, h, w}, std::vector<float>(std::size_t(3) * w * h)};
    for (int y = 0; y < h; ++y) {
        const auto* px = resized.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                t.values[(std::size_t(c) * h + y) * w + x] =
                    (px[x][c] / 255.0f - mean[c]) / deviation[c];
    }
    return t;
}

// The line under `box`, warped upright; a crop much taller than wide is a vertical line,
// turned to read left to right.
cv::Mat crop_line(const cv::Mat& bgr, const TextBox& box) {
    const auto& c = box.corners;
    auto length = [](Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const int w = std::max(1, int(std::max(length(c[0], c[1]), length(c[2], c[3]))));
    const int h = std::max(1, int(std::max(length(c[0], c[3]), length(c[1], c[2]))));
    const cv::Point2f from[4] = {
        {c[0].x, c[0].y}, {c[1].x, c[1].y}, {c[2].x, c[2].y}, {c[3].x, c[3].y}};
    const cv::Point2f to[4] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    cv::Mat crop;
    cv::warpPerspective(bgr, crop, cv::getPerspectiveTransform(from, to), cv::Size(w, h),
                        cv::INTER_CUBIC, cv::BORDER_REPLICATE);
    if (crop.rows >= crop.cols * 1.5) cv::rotate(crop, crop, cv::ROTATE_90_COUNTERCLOCKWISE);
    return crop;
}

// One batch of lines at the recogniser's height, padded to the widest.
onnx::Tensor recogniser_input(const std::vector<cv::Mat>& crops) {
    float widest = 1.0f;
    for (const auto& crop : crops) widest = std::max(widest, float(crop.cols) / crop.rows);
    const int width = int(std::ceil(line_height * widest));
    const auto n = static_cast<std::int64_t>(crops.size());
    onnx::Tensor t{{n, 3, line_height, width},
                   std::vector<float>(std::size_t(n) * 3 * line_height * width, 0.0f)};
    for (std::size_t i = 0; i < crops.size(); ++i) {
        const int w =
            std::min(width, int(std::ceil(line_height * float(crops[i].cols) / crops[i].rows)));
        cv::Mat resized;
        cv::resize(crops[i], resized, cv::Size(std::max(1, w), line_height));
        float* base = t.values.data() + i * 3 * line_height * width;
        for (int y = 0; y < line_height; ++y) {
            const auto* px = resized.ptr<cv::Vec3b>(y);
            for (int x = 0; x < resized.cols; ++x)
                for (int c = 0; c < 3; ++c)
                    base[(std::size_t(c) * line_height + y) * width + x] = px[x][c] / 127.5f - 1.0f;
        }
    }
    return t;
}

shell::Result<std::vector<std::string>> read_keys(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return shell::make_error("the key list " + path.string() + " is missing");
    std::vector<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        keys.push_back(line);
    }
    return keys;
}

}  // namespace

shell::Result<std::unique_ptr<NeuralEngine>> NeuralEngine::load(const NeuralFiles& files,
                                                                int threads) {
    std::unique_ptr<NeuralEngine> engine(new NeuralEngine());
    auto runtime = onnx::Runtime::load(files.library);
    if (!runtime) return shell::make_error(runtime.error());
    engine->m_runtime = runtime.value();
    auto keys = read_keys(files.models / "keys.txt");
    if (!keys) return shell::make_error(keys.error());
    engine->m_keys = std::move(keys.value());
    auto detector = engine->m_runtime->open(files.models / "det.onnx", threads);
    if (!detector) return shell::make_error(detector.error());
    auto recogniser = engine->m_runtime->open(files.models / "rec.onnx", threads);
    if (!recogniser) return shell::make_error(recogniser.error());
    engine->m_detector = std::move(detector.value());
    engine->m_recogniser = std::move(recogniser.value());
    return engine;
}

shell::Result<nlohmann::json> NeuralEngine::read(Pix* image) const {
    const cv::Mat bgr = to_bgr(image);
    float scale_x = 1, scale_y = 1;
    auto map = m_detector->run(detector_input(bgr, scale_x, scale_y));
    if (!map) return shell::make_error(map.error());
    const auto& shape = map.value().shape;
    if (shape.size() != 4) return shell::make_error("the text detector answered an unknown shape");
    auto boxes = reading_order(boxes_from_probability_map(map.value().values, int(shape[3]),
                                                          int(shape[2]), scale_x, scale_y));

    std::vector<cv::Mat> crops;
    for (const auto& box : boxes) crops.push_back(crop_line(bgr, box));
    // Lines of like width share a batch, so little of a batch is padding.
    std::vector<std::size_t> by_width(crops.size());
    std::iota(by_width.begin(), by_width.end(), 0);
    std::sort(by_width.begin(), by_width.end(), [&](std::size_t a, std::size_t b) {
        return float(crops[a].cols) / crops[a].rows < float(crops[b].cols) / crops[b].rows;
    });
    std::vector<std::pair<std::string, float>> texts(crops.size());
    for (std::size_t start = 0; start < by_width.size(); start += batch_size) {
        std::vector<cv::Mat> batch;
        const std::size_t end = std::min(by_width.size(), start + batch_size);
        for (std::size_t i = start; i < end; ++i) batch.push_back(crops[by_width[i]]);
        auto out = m_recogniser->run(recogniser_input(batch));
        if (!out) return shell::make_error(out.error());
        const auto& s = out.value().shape;
        if (s.size() != 3) return shell::make_error("the line reader answered an unknown shape");
        for (std::size_t i = start; i < end; ++i)
            texts[by_width[i]] =
                ctc_greedy_decode(out.value().values.data() + (i - start) * s[1] * s[2], int(s[1]),
                                  int(s[2]), m_keys);
    }
    auto lines = nlohmann::json::array();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto& [raw, score] = texts[i];
        auto text = close_cjk_gaps(raw);
        const auto first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
        if (first == std::string::npos || score < min_line_score) continue;
        text = text.substr(first, last - first + 1);
        const auto& b = boxes[i];
        const int left = int(std::floor(b.ink_left)), top = int(std::floor(b.ink_top));
        const int right = int(std::ceil(b.ink_right)), bottom = int(std::ceil(b.ink_bottom));
        lines.push_back({{"boundingBox", {{left, top}, {right - left, bottom - top}}},
                         {"text", std::move(text)}});
    }
    return lines;
}

}  // namespace vostrel::ocr
