#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "src/utils/ocr/languages.hpp"
#include "src/utils/ocr/neural_engine.hpp"
#include "src/utils/ocr/onnx_runtime.hpp"
#include "src/utils/ocr/recogniser.hpp"
#include "src/utils/ocr/text_boxes.hpp"
#include "tests/cpp/ocr/rendered_text.hpp"

namespace {

using namespace vostrel::ocr;
using namespace vostrel::testing;
using nlohmann::json;

const NeuralFiles built_files{VOSTREL_OCR_LIBRARY, VOSTREL_OCR_MODELS_DIR};

#define REQUIRE_ENGINE_FILES()     \
    if (!VOSTREL_OCR_ENGINE_FILES) \
    GTEST_SKIP() << "built without deps/ocr-engine's packages (./dev installs them)"

// Reads the image at png with the shipped engine files; on success document holds the answer.
testing::AssertionResult read_with_built_files(const std::string& languages, const std::string& png,
                                               json& document) {
    Recogniser recogniser(default_data_folder(), 1, built_files);
    auto answer = recogniser.recognise(languages, file_data_url(png));
    if (!answer.ok()) return testing::AssertionFailure() << answer.error();
    document = json::parse(answer.value());
    return testing::AssertionSuccess();
}

// The text of each line of an answer, in order.
std::vector<std::string> line_texts(const json& document) {
    std::vector<std::string> texts;
    for (const auto& line : document["lines"]) texts.push_back(line["text"]);
    return texts;
}

// --- A tiny model, written out as ONNX protobuf: y = x * x over a [1, 3] float tensor ----

std::string varint(std::uint64_t v) {
    std::string out;
    do {
        out += static_cast<char>((v & 0x7F) | (v > 0x7F ? 0x80 : 0));
        v >>= 7;
    } while (v);
    return out;
}
std::string field(int number, const std::string& bytes) {  // length-delimited
    return varint(std::uint64_t(number) << 3 | 2) + varint(bytes.size()) + bytes;
}
std::string field(int number, std::uint64_t value) {
    return varint(std::uint64_t(number) << 3) + varint(value);
}
std::string float_tensor_info(const std::string& name) {
    const std::string shape =
        field(1, field(1, std::uint64_t(1))) + field(1, field(1, std::uint64_t(3)));
    const std::string tensor_type = field(1, std::uint64_t(1)) + field(2, shape);
    return field(1, name) + field(2, field(1, tensor_type));
}
std::string square_model() {
    const std::string node = field(1, "x") + field(1, "x") + field(2, "y") + field(4, "Mul");
    const std::string graph = field(1, node) + field(2, "square") +
                              field(11, float_tensor_info("x")) + field(12, float_tensor_info("y"));
    return field(1, std::uint64_t(8)) + field(7, graph) + field(8, field(2, std::uint64_t(13)));
}

TEST(OnnxRuntime, LoadsTheShippedLibraryAndRunsAModel) {
    REQUIRE_ENGINE_FILES();
    auto runtime = onnx::Runtime::load(built_files.library);
    ASSERT_TRUE(runtime.ok()) << runtime.error();
    EXPECT_EQ(runtime.value()->version(), "1.31.1");
    TempFolder folder;
    const auto model = folder.write("square.onnx", square_model());
    auto session = runtime.value()->open(model, 1);
    ASSERT_TRUE(session.ok()) << session.error();
    auto out = session.value()->run({{1, 3}, {1.5f, -2.0f, 3.0f}});
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(out.value().shape, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(out.value().values, (std::vector<float>{2.25f, 4.0f, 9.0f}));
    // A wrong input shape is the library's error, passed on, not a crash.
    auto wrong = session.value()->run({{1, 2}, {1.0f, 2.0f}});
    EXPECT_FALSE(wrong.ok());
}

TEST(OnnxRuntime, AMissingLibraryOrModelIsAnError) {
    auto none = onnx::Runtime::load("/nonexistent/libonnxruntime.so.1");
    ASSERT_FALSE(none.ok());
    EXPECT_NE(none.error().find("could not be loaded"), std::string::npos);
    REQUIRE_ENGINE_FILES();
    auto runtime = onnx::Runtime::load(built_files.library);
    ASSERT_TRUE(runtime.ok());
    auto model = runtime.value()->open("/nonexistent/det.onnx", 1);
    ASSERT_FALSE(model.ok());
    EXPECT_NE(model.error().find("det.onnx could not be loaded"), std::string::npos);
}

// --- Box post-processing --------------------------------------------------------------

TEST(TextDetection, ProbabilityRegionsBecomeGrownBoxesAndWeakOrTinyOnesAreDropped) {
    const int w = 120, h = 60;
    std::vector<float> map(w * h, 0.0f);
    auto fill = [&](int x0, int y0, int x1, int y1, float p) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) map[y * w + x] = p;
    };
    fill(10, 10, 49, 19, 0.9f);   // a line
    fill(60, 30, 109, 41, 0.8f);  // another, in a picture shown at half size (scale 2)
    fill(20, 40, 40, 50, 0.45f);  // above the threshold but too weak on the whole
    fill(100, 5, 101, 6, 1.0f);   // a speck
    auto boxes = boxes_from_probability_map(map, w, h, 2.0f, 2.0f);
    ASSERT_EQ(boxes.size(), 2u);
    std::sort(boxes.begin(), boxes.end(), [](auto& a, auto& b) { return a.left() < b.left(); });
    // Each region is grown on every side by area × 2 / perimeter (between pixel centres),
    // then scaled to the picture.
    struct Region {
        float x0, y0, x1, y1;
    };
    for (const auto& [i, r] :
         {std::pair{0, Region{10, 10, 49, 19}}, std::pair{1, Region{60, 30, 109, 41}}}) {
        const float w = r.x1 - r.x0, h = r.y1 - r.y0, d = w * h * 2 / (2 * (w + h));
        EXPECT_NEAR(boxes[i].left(), 2 * (r.x0 - d), 1.0) << i;
        EXPECT_NEAR(boxes[i].top(), 2 * (r.y0 - d), 1.0) << i;
        EXPECT_NEAR(boxes[i].right(), 2 * (r.x1 + d), 1.0) << i;
        EXPECT_NEAR(boxes[i].bottom(), 2 * (r.y1 + d), 1.0) << i;
        // The ink bounds of the answer: grown by three quarters of that.
        EXPECT_NEAR(boxes[i].ink_left, 2 * (r.x0 - 0.75f * d), 1.0) << i;
        EXPECT_NEAR(boxes[i].ink_bottom, 2 * (r.y1 + 0.75f * d), 1.0) << i;
        EXPECT_GT(boxes[i].score, 0.75f);
    }
    // Corners run clockwise from the top left.
    EXPECT_LT(boxes[0].corners[0].x, boxes[0].corners[1].x);
    EXPECT_LT(boxes[0].corners[1].y, boxes[0].corners[2].y);
}

// --- CTC decoding ---------------------------------------------------------------------

TEST(LineReading, GreedyCtcCollapsesRepeatsAndDropsBlanks) {
    const std::vector<std::string> keys = {"a", "b", "中"};  // classes 1-3; 4 is the space
    struct Case {
        std::vector<int> best;  // the winning class at each step
        std::string text;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1, 2, 2}, "ab"}, {{1, 0, 1}, "aa"},      // a blank parts a doubled letter
        {{0, 0, 3, 3, 0}, "中"}, {{1, 4, 4, 2}, "a b"},  // the class after the keys is a space
        {{0, 0, 0}, ""},
    };
    for (const auto& c : cases) {
        std::vector<float> probabilities(c.best.size() * 5, 0.05f);
        for (std::size_t t = 0; t < c.best.size(); ++t) probabilities[t * 5 + c.best[t]] = 0.8f;
        const auto [text, score] =
            ctc_greedy_decode(probabilities.data(), int(c.best.size()), 5, keys);
        EXPECT_EQ(text, c.text);
        EXPECT_FLOAT_EQ(score, c.text.empty() ? 0.0f : 0.8f);
    }
}

// --- Reading order --------------------------------------------------------------------

TextBox box(float left, float top, float right, float bottom) {
    return {{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}, 1.0f};
}

std::vector<int> order_of(const std::vector<TextBox>& input) {
    const auto ordered = reading_order(input);
    std::vector<int> out;
    for (const auto& b : ordered)
        for (std::size_t i = 0; i < input.size(); ++i)
            if (b.left() == input[i].left() && b.top() == input[i].top()) out.push_back(int(i));
    return out;
}

TEST(ReadingOrder, ColumnsAreReadOneAfterTheOtherAndTableRowsAcross) {
    // Two columns of running text on the same baselines, under a heading across both.
    const std::vector<TextBox> page = {
        box(20, 10, 880, 30),                          // 0 heading
        box(470, 50, 860, 66), box(20, 50, 420, 66),   // 1 right, 2 left
        box(20, 72, 410, 88),  box(470, 72, 850, 88),  // 3 left, 4 right
    };
    EXPECT_EQ(order_of(page), (std::vector<int>{0, 2, 3, 1, 4}));
    // A table: short cells on shared rows are read row by row.
    const std::vector<TextBox> table = {
        box(220, 20, 260, 36), box(20, 20, 80, 36),    // 0 Size, 1 Name
        box(20, 50, 110, 66),  box(220, 51, 280, 67),  // 2 report.pdf, 3 968 KB
        box(340, 50, 360, 66),                         // 4 21
    };
    EXPECT_EQ(order_of(table), (std::vector<int>{1, 0, 2, 3, 4}));
    // A sidebar of labels beside a pane of sentences: the sidebar first.
    const std::vector<TextBox> screen = {
        box(200, 24, 640, 40), box(30, 20, 100, 36), box(30, 48, 110, 64),  // pane, 2 labels
        box(200, 60, 620, 76), box(30, 76, 90, 92),
    };
    EXPECT_EQ(order_of(screen), (std::vector<int>{1, 2, 4, 0, 3}));
    // Labels that happen to share rows with a pane whose buttons sit side by side: no grid.
    const std::vector<TextBox> pane = {
        box(11, 15, 68, 38), box(139, 17, 493, 35),                         // label, sentence
        box(10, 45, 59, 67), box(155, 50, 198, 67), box(238, 50, 276, 68),  // label, 2 buttons
    };
    EXPECT_EQ(order_of(pane), (std::vector<int>{0, 2, 1, 3, 4}));
}

// --- Engine choice and the whole engine -------------------------------------------------

TEST(EngineChoiceRules, ChineseAndEnglishGoToTheNeuralEngineOtherLatinLanguagesToTesseract) {
    const std::vector<std::pair<std::string, EngineChoice>> cases = {
        {"zh-Hans,zh-Hant,en-US", EngineChoice::neural},
        {"en-US", EngineChoice::neural},
        {"zh-Hant", EngineChoice::neural},
        {"fr-FR", EngineChoice::tesseract},
        {"de-DE", EngineChoice::tesseract},
        {"en-US,pt-BR", EngineChoice::tesseract},
    };
    for (const auto& [lang, choice] : cases)
        EXPECT_EQ(choose_engine(recogniser_languages(lang).value()), choice) << lang;
}

TEST(NeuralEngine, ReadsASmallInterfaceImage) {
    REQUIRE_ENGINE_FILES();
    TempFolder folder;
    const std::vector<TextLine> lines = {
        {"Choose the folder for saved documents", 16, 30, latin_font, 12},
        {"Recognise", 16, 70, latin_font, 12},
        {"离线识别已就绪", 200, 70, cjk_font, 12}};
    const auto png = render_png(folder, "ui.png", 420, 90, lines);
    json document;
    ASSERT_TRUE(read_with_built_files("zh-Hans,zh-Hant,en-US", png, document));
    EXPECT_EQ(line_texts(document),
              (std::vector<std::string>{"Choose the folder for saved documents", "Recognise",
                                        "离线识别已就绪"}));
    EXPECT_EQ(document["size"], json({420, 90}));
}

// 12 px text on a full-HD screenshot: shrunk to the detector's usual 960 px, lines were lost
// and words cut.
TEST(NeuralEngine, SmallTextOnAFullScreenIsReadWhole) {
    REQUIRE_ENGINE_FILES();
    TempFolder folder;
    const std::vector<TextLine> lines = {
        {"Choose the folder where recognised documents are saved by default.", 40, 40, latin_font,
         12},
        {"Clipboard history keeps 25 items; older ones are removed after 7 days.", 900, 300,
         latin_font, 12},
        {"Settings", 1500, 900, latin_font, 12}};
    const auto png = render_png(folder, "screen.png", 1920, 1080, lines);
    json document;
    ASSERT_TRUE(read_with_built_files("en-US", png, document));
    EXPECT_EQ(line_texts(document),
              (std::vector<std::string>{lines[0].text, lines[1].text, lines[2].text}));
}

// The neural line reader runs the words of these 16 px document lines together; the answer
// keeps them apart.
TEST(NeuralEngine, DocumentLinesKeepTheSpacesBetweenTheirWords) {
    REQUIRE_ENGINE_FILES();
    TempFolder folder;
    const std::vector<std::string> texts = {
        "Clipboard history keeps 25 items; older ones are removed after 7 days.",
        "Formulas keep their layout when copied as LaTeX or MathML.",
        "Choose the folder where recognised documents are saved by default."};
    std::vector<TextLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back({texts[i], 40, 30 + 24 * int(i), latin_font, 16});
    const auto png = render_png(folder, "doc.png", 800, 110, lines);
    json document;
    ASSERT_TRUE(read_with_built_files("en-US", png, document));
    EXPECT_EQ(line_texts(document), texts) << document;
}

TEST(NeuralEngine, MissingFilesFallBackToTesseractNotToAnEmptyAnswer) {
    TempFolder folder;
    const auto png = render_png(folder, "t.png", 400, 80, {{"Fallback works", 20, 50}});
    Recogniser recogniser(default_data_folder(), 1,
                          NeuralFiles{folder.file("libonnxruntime.so.1"), folder.path()});
    for (int call = 0; call < 2; ++call) {
        auto answer = recogniser.recognise("en-US", file_data_url(png));
        ASSERT_TRUE(answer.ok()) << answer.error();
        const auto document = json::parse(answer.value());
        ASSERT_EQ(document["lines"].size(), 1u) << document;
        EXPECT_EQ(document["lines"][0]["text"], "Fallback works");
    }
}

}  // namespace
