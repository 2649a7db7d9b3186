#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "src/cmds/bodies.hpp"
#include "src/utils/ocr/languages.hpp"
#include "src/utils/ocr/recogniser.hpp"
#include "src/utils/offline/offline_recogniser.hpp"
#include "tests/cpp/ocr/rendered_text.hpp"
#include "tests/cpp/support/fake_platform.hpp"

namespace {

using nlohmann::json;
using namespace vostrel::testing;
using vostrel::ocr::Recogniser;

constexpr int tolerance = 6;  // pixels between the ink box and the recogniser's line box

void expect_line(const json& line, const std::string& text, const InkBox& ink) {
    EXPECT_EQ(line["text"], text);
    const auto& box = line["boundingBox"];
    EXPECT_NEAR(box[0][0].get<int>(), ink.left, tolerance) << line;
    EXPECT_NEAR(box[0][1].get<int>(), ink.top, tolerance) << line;
    EXPECT_NEAR(box[1][0].get<int>(), ink.width, tolerance) << line;
    EXPECT_NEAR(box[1][1].get<int>(), ink.height, tolerance) << line;
}

json recognise(Recogniser& recogniser, const std::string& lang, const std::string& data_url) {
    auto answer = recogniser.recognise(lang, data_url);
    if (!answer) ADD_FAILURE() << answer.error();
    return answer ? json::parse(answer.value()) : json();
}

class LocalOcr : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(LocalOcr, EnglishLinesComeBackInReadingOrderWithTheirBoxes) {
    const std::vector<TextLine> lines = {{"Offline recognition works", 40, 70},
                                         {"on two lines of text", 40, 150}};
    const auto png = render_png(folder, "en.png", 640, 220, lines);
    testing_support::FakeApp fake;
    // Through the command: the answer is one JSON string holding the document.
    auto answer = vostrel::cmds::run_local_ocr(*fake.app, "en-US", file_data_url(png));
    ASSERT_TRUE(answer.ok()) << answer.error();
    ASSERT_TRUE(answer.value().is_string());
    const auto document = json::parse(answer.value().get<std::string>());
    EXPECT_EQ(document["size"], json({640, 220}));
    ASSERT_EQ(document["lines"].size(), 2u) << document;
    for (std::size_t i = 0; i < lines.size(); ++i)
        expect_line(document["lines"][i], lines[i].text, ink_box(640, 220, lines[i]));
}

TEST_F(LocalOcr, ChineseAndMixedLinesWithTheDefaultLanguages) {
    const std::vector<TextLine> lines = {{"离线识别中文文字", 30, 60, cjk_font, 32},
                                         {"本地引擎 Tesseract 5", 30, 140, cjk_font, 32}};
    const auto png = render_png(folder, "zh.png", 560, 190, lines);
    Recogniser recogniser(vostrel::ocr::default_data_folder());
    const auto document = recognise(recogniser, "zh-Hans,zh-Hant,en-US", file_data_url(png));
    ASSERT_EQ(document["lines"].size(), 2u) << document;
    for (std::size_t i = 0; i < lines.size(); ++i)
        expect_line(document["lines"][i], lines[i].text, ink_box(560, 190, lines[i]));
}

TEST_F(LocalOcr, APageWithoutTextHasNoLinesButItsSize) {
    const auto png = render_png(folder, "blank.png", 123, 45, {});
    Recogniser recogniser(vostrel::ocr::default_data_folder());
    EXPECT_EQ(recognise(recogniser, "en-US", file_data_url(png)),
              json::parse(R"({"lines":[],"size":[123,45]})"));
}

TEST_F(LocalOcr, JpegBmpAndGifDecodeLikePng) {
    const std::vector<TextLine> lines = {{"Format check", 20, 50}};
    const auto png = render_png(folder, "f.png", 300, 80, lines);
    Recogniser recogniser(vostrel::ocr::default_data_folder());
    for (const char* format : {"jpg", "bmp", "gif"}) {
        const auto other = folder.file(std::string("f.") + format);
        // Uncompressed BMP, as screenshot tools write it.
        run_output("convert " + shell_quote(png) + " -compress none " + shell_quote(other));
        const auto document = recognise(recogniser, "en-US", file_data_url(other));
        ASSERT_EQ(document["lines"].size(), 1u) << format << ": " << document;
        EXPECT_EQ(document["lines"][0]["text"], "Format check") << format;
    }
}

TEST_F(LocalOcr, FailuresAreRejectionsNotEmptyAnswers) {
    const auto png = render_png(folder, "x.png", 200, 60, {{"Text", 10, 40}});
    const auto image = file_data_url(png);
    Recogniser installed(vostrel::ocr::default_data_folder());
    Recogniser bare(folder.path());  // a data folder without any language
    struct Case {
        Recogniser* recogniser;
        std::string lang, data_url, error;
    };
    const std::vector<Case> cases = {
        {&bare, "zh-Hans,zh-Hant,en-US", image,
         "the offline recognition data for chi_sim is not installed: install the Debian package "
         "tesseract-ocr-chi-sim"},
        {&bare, "pt-BR", image,
         "the offline recognition data for por is not installed: install the Debian package "
         "tesseract-ocr-por"},
        {&installed, "xx-XX", image, "unsupported recognition language: xx-XX"},
        {&installed, "", image, "no recognition language given: \"\""},
        {&installed, "en-US", "hello", "the image is not a data URL"},
        {&installed, "en-US", "data:image/png;base64,%%%",
         "the image data URL is not valid Base64"},
        {&installed, "en-US",
         "data:image/png;base64,aGVsbG8gd29ybGQ=", "the image could not be decoded"},
        {&installed, "en-US", "data:image/png;base64,", "the image is empty"},
    };
    for (const auto& c : cases) {
        auto answer = c.recogniser->recognise(c.lang, c.data_url);
        ASSERT_FALSE(answer.ok()) << c.lang << " " << c.data_url.substr(0, 40);
        EXPECT_EQ(answer.error(), c.error);
    }
}

// The client reads through the module it loads on first use: an answer and an error cross it
// unchanged, and a module that is missing or is not ours is named in the error.
TEST(OfflineModule, CarriesAnswersAndErrorsAndNamesAModuleItCannotUse) {
    using namespace vostrel::offline;
    auto entry = load_module(VOSTREL_BINARY_DIR "/lib/libvostrel-ocr.so");
    ASSERT_TRUE(entry.ok()) << entry.error();
    auto refused = recognise_with(entry.value(), "xx-XX", "data:image/png;base64,");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "unsupported recognition language: xx-XX");

    auto missing = load_module("/nonexistent/libvostrel-ocr.so");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind("the offline recogniser cannot be loaded from "
                                    "/nonexistent/libvostrel-ocr.so: ",
                                    0),
              0u)
        << missing.error();
    auto foreign = load_module("libm.so.6");
    ASSERT_FALSE(foreign.ok());
    EXPECT_EQ(foreign.error(),
              "the offline recogniser libm.so.6 has no entry vostrel_ocr_recognise");
}

// Screen text at 12 px, in a picture that records no density: read as if printed at 300 ppi,
// the engine cut these lines short; its own estimate of the density reads them whole.
TEST_F(LocalOcr, ScreenTextWithoutARecordedDensityIsReadAtTheEstimatedOne) {
    const std::string text =
        "离线识别把截图里的文字逐行读出来，设置页面保存选项。\n"
        "打开右上角的菜单，选择“语言”，即可更改识别语言。\n"
        "剪贴板保存最近二十五条记录，更早的记录会被删除。\n"
        "扫描文档建议使用每英寸至少三百点的分辨率。";
    const auto path = folder.file("screen12.png");
    run_output("convert -size 900x200 xc:white -fill black -font " + shell_quote(cjk_font) +
               " -pointsize 12 -interline-spacing 3 -annotate +10+20 " + shell_quote(text) +
               " -strip " + shell_quote(path));
    ASSERT_EQ(read_bytes(path).find("pHYs"), std::string::npos);  // no density recorded
    Recogniser recogniser(vostrel::ocr::default_data_folder());
    const auto document = recognise(recogniser, "zh-Hans", file_data_url(path));
    std::string all;
    for (const auto& line : document["lines"]) all += line["text"].get<std::string>() + "\n";
    for (const char* part : {"即可更改识别", "保存最近二十五条"})
        EXPECT_NE(all.find(part), std::string::npos) << part << " not in:\n" << all;
}

// A cut-off or damaged picture is refused in the same words whatever its form, and the
// decoders' own complaints stay off standard error.
TEST_F(LocalOcr, CutOffOrDamagedImagesAreRefusedQuietly) {
    const auto png = render_png(folder, "whole.png", 400, 120, {{"Damaged picture", 20, 60}});
    const auto jpg = folder.file("whole.jpg");
    run_output("convert " + shell_quote(png) + " " + shell_quote(jpg));
    const auto png_bytes = read_bytes(png), jpg_bytes = read_bytes(jpg);
    auto damaged = png_bytes;
    for (std::size_t i = 120; i < 400 && i < damaged.size(); ++i) damaged[i] = '\0';
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"png cut in half", png_bytes.substr(0, png_bytes.size() / 2)},
        {"png with zeroed bytes", damaged},
        {"jpeg cut in half", jpg_bytes.substr(0, jpg_bytes.size() / 2)},
        {"jpeg header only", jpg_bytes.substr(0, 40)},
    };
    Recogniser recogniser(vostrel::ocr::default_data_folder());
    for (const auto& [name, bytes] : cases) {
        ::testing::internal::CaptureStderr();
        auto answer = recogniser.recognise("en-US", vostrel::files::to_data_url(bytes));
        const auto said = ::testing::internal::GetCapturedStderr();
        ASSERT_FALSE(answer.ok()) << name;
        EXPECT_EQ(answer.error(), "the image could not be decoded") << name;
        EXPECT_EQ(said, "") << name;
    }
}

TEST_F(LocalOcr, ConcurrentCallsOnOneLanguageSetEachGetTheirOwnImage) {
    Recogniser recogniser(vostrel::ocr::default_data_folder());
    const std::vector<std::string> words = {"Alpha", "Bravo", "Charlie", "Delta"};
    std::vector<std::string> urls;
    for (const auto& word : words)
        urls.push_back(file_data_url(render_png(folder, word + ".png", 260, 70, {{word, 20, 48}})));
    std::vector<std::string> seen(words.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < words.size(); ++i)
        threads.emplace_back([&, i] {
            auto answer = recogniser.recognise("en-US", urls[i]);
            if (answer) seen[i] = json::parse(answer.value())["lines"][0].value("text", "");
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(seen, words);
}

TEST(RecogniserLanguages, PageTagsMapToLanguageData) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"zh-Hans,zh-Hant,en-US", "chi_sim+chi_tra+eng"},
        {"fr-FR", "fra"},
        {"de-DE", "deu"},
        {"it-IT", "ita"},
        {"es-ES", "spa"},
        {"pt-BR", "por"},
        {" en-US , fr-FR,,en-US ", "eng+fra"},
        // Tags in any letter case, and the bare two-letter forms of every offered language.
        {"ZH-hans,zh-HANT,EN-us", "chi_sim+chi_tra+eng"},
        {"en,fr,de,es,it,pt,zh", "eng+fra+deu+spa+ita+por+chi_sim"},
        {"PT-br", "por"},
    };
    for (const auto& [lang, joined] : cases) {
        auto languages = vostrel::ocr::recogniser_languages(lang);
        ASSERT_TRUE(languages.ok()) << lang;
        EXPECT_EQ(vostrel::ocr::join_languages(languages.value()), joined);
    }
    EXPECT_FALSE(vostrel::ocr::recogniser_languages("en-U").ok());  // tags compare whole
}

TEST(RecogniserText, BlanksBetweenCjkCharactersAreDropped) {
    using vostrel::ocr::close_cjk_gaps;
    EXPECT_EQ(close_cjk_gaps("中 文  识别"), "中文识别");
    EXPECT_EQ(close_cjk_gaps("引擎 Tesseract 5"), "引擎 Tesseract 5");
    EXPECT_EQ(close_cjk_gaps("two words"), "two words");
    EXPECT_EQ(close_cjk_gaps("你好 ， 世界"), "你好，世界");
}

}  // namespace
