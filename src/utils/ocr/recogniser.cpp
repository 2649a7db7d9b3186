#include "src/utils/ocr/recogniser.hpp"

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <thread>

#include "src/utils/ocr/image.hpp"
#include "src/utils/ocr/languages.hpp"

namespace vostrel::ocr {

struct Engine {
    std::string languages;
    std::mutex mutex;  // an engine reads one image at a time
    tesseract::TessBaseAPI api;

    ~Engine() { api.End(); }
};

namespace {

std::string_view trim_end(std::string_view s) {
    const auto last = s.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view{} : s.substr(0, last + 1);
}

std::string_view trim_start(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view{} : s.substr(first);
}

nlohmann::json read_lines(tesseract::TessBaseAPI& api) {
    auto lines = nlohmann::json::array();
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return lines;
    constexpr auto level = tesseract::RIL_TEXTLINE;
    do {
        if (it->Empty(level)) continue;
        std::unique_ptr<char[]> raw(it->GetUTF8Text(level));
        if (!raw) continue;
        auto text = close_cjk_gaps(trim_start(trim_end(raw.get())));
        if (text.empty()) continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it->BoundingBox(level, &left, &top, &right, &bottom)) continue;
        // Box corners lie on the cracks between pixels, so right − left is the width.
        lines.push_back({{"boundingBox", {{left, top}, {right - left, bottom - top}}},
                         {"text", std::move(text)}});
    } while (it->Next(level));
    return lines;
}

// The engine parallelises its network with OpenMP teams as wide as the machine, whose threads
// spin at every barrier. Beside the web processes and the other workers of this client that
// made a recognition several times slower than the command-line tool on a busy machine, so each
// recognition runs on its calling thread alone and concurrent calls share the cores instead.
// The setting belongs to the calling thread, so it is made before every recognition. It is
// asked for by name: the OpenMP runtime comes in with the engine's library, not with ours.
void keep_recognition_on_this_thread() {
    using SetLevels = void (*)(int);
    static const auto set =
        reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (set) set(0);
}

// Threads per model run, chosen by measurement on a busy 15-core machine (bench_neural_ocr):
// one thread per core, the library's default, ran slower than one; three was fastest, with
// two and four close behind.
int neural_threads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 3);
}

}  // namespace

EngineChoice choose_engine(const std::vector<std::string>& languages) {
    // The neural engine's key list holds Chinese and the plain Latin letters only: other
    // languages lose their accented letters there (ß, ö, ñ, ç, ã ...), so they stay with
    // Tesseract.
    const bool chinese_or_english = std::all_of(languages.begin(), languages.end(), [](auto& l) {
        return l == "chi_sim" || l == "chi_tra" || l == "eng";
    });
    return chinese_or_english ? EngineChoice::neural : EngineChoice::tesseract;
}

Recogniser::Recogniser(std::filesystem::path data_folder, std::size_t max_language_sets,
                       std::optional<NeuralFiles> neural)
    : m_data_folder(std::move(data_folder)),
      m_max_sets(max_language_sets ? max_language_sets : 1),
      m_neural_files(std::move(neural)) {}

Recogniser::~Recogniser() = default;

Recogniser& Recogniser::shared() {
    // Never destroyed: the engine library's own caches are static objects created after this
    // one, so they would be torn down first and its engines would end into freed caches.
    static auto* recogniser =
        new Recogniser(default_data_folder(), 3, NeuralFiles::beside_executable());
    return *recogniser;
}

shell::Result<std::shared_ptr<Engine>> Recogniser::engine_for(const std::string& languages) {
    auto find = [&]() -> std::shared_ptr<Engine> {
        for (auto it = m_engines.begin(); it != m_engines.end(); ++it) {
            if ((*it)->languages != languages) continue;
            m_engines.splice(m_engines.begin(), m_engines, it);
            return m_engines.front();
        }
        return nullptr;
    };
    {
        std::lock_guard lock(m_mutex);
        if (auto engine = find()) return engine;
    }
    // Start the engine outside the lock: other language sets need not wait for it.
    auto engine = std::make_shared<Engine>();
    engine->languages = languages;
    engine->api.SetVariable("debug_file", "/dev/null");
    if (engine->api.Init(m_data_folder.c_str(), languages.c_str(), tesseract::OEM_DEFAULT) != 0)
        return shell::make_error("the offline recogniser could not start for " + languages);
    // Find the blocks and their reading order on a whole page, as a screenshot is laid out.
    engine->api.SetPageSegMode(tesseract::PSM_AUTO);
    std::lock_guard lock(m_mutex);
    if (auto raced = find()) return raced;
    m_engines.push_front(engine);
    // A set that drops out stays alive until the calls still using it are done.
    while (m_engines.size() > m_max_sets) m_engines.pop_back();
    return engine;
}

shell::Result<std::string> Recogniser::recognise(std::string_view lang, std::string_view data_url) {
    auto languages = recogniser_languages(lang);
    if (!languages) return shell::make_error(languages.error());
    if (auto present = check_language_data(m_data_folder, languages.value()); !present)
        return shell::make_error(present.error());
    auto pix = decode_data_url_image(data_url);
    if (!pix) return shell::make_error(pix.error());
    Pix* image = pix.value().get();
    if (choose_engine(languages.value()) == EngineChoice::neural) {
        if (const auto* engine = neural()) {
            auto lines = engine->read(image);
            if (lines) {
                reread_run_together_lines(image, lines.value());
                nlohmann::json answer = {{"lines", std::move(lines.value())},
                                         {"size", {pixGetWidth(image), pixGetHeight(image)}}};
                return answer.dump();
            }
            spdlog::warn(
                "offline recognition: the neural engine failed ({}); Tesseract reads "
                "this image",
                lines.error());
        }
    }
    return read_with_tesseract(join_languages(languages.value()), image);
}

namespace {

// The neural line reader drops word spaces in some long Latin lines (measured on 16–20 px
// document lines, which Tesseract reads with their spaces). A line is suspect when it has a
// run of 25 letters, or more than 6.5 letters a word on average (English has about 5).
bool words_run_together(std::string_view text) {
    int run = 0, letters = 0, words = 1;
    bool longest = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;  // not a plain Latin line
        const bool letter = std::isalpha(static_cast<unsigned char>(c));
        run = letter ? run + 1 : 0;
        letters += letter;
        words += c == ' ';
        longest = longest || run >= 25;
    }
    return longest || (letters >= 20 && letters > 6.5 * words);
}

std::string without_spaces(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

void Recogniser::reread_run_together_lines(Pix* image, nlohmann::json& lines) {
    std::vector<nlohmann::json*> suspects;
    for (auto& line : lines)
        if (words_run_together(line["text"].get_ref<const std::string&>()))
            suspects.push_back(&line);
    if (suspects.empty()) return;
    if (!check_language_data(m_data_folder, {"eng"})) return;
    auto engine = engine_for("eng");
    if (!engine) return;
    std::lock_guard lock(engine.value()->mutex);
    keep_recognition_on_this_thread();
    auto& api = engine.value()->api;
    // The image is set once for every line: each rectangle clears the last one's results.
    api.SetImage(image);
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    for (nlohmann::json* line : suspects) {
        const std::string text = (*line)["text"];
        const auto& box = (*line)["boundingBox"];
        api.SetRectangle(box[0][0].get<int>(), box[0][1].get<int>(), box[1][0].get<int>(),
                         box[1][1].get<int>());
        std::unique_ptr<char[]> raw(api.GetUTF8Text());
        if (!raw) continue;
        const std::string reread(trim_start(trim_end(raw.get())));
        // Tesseract's spacing is taken when it reads the same characters; its whole reading
        // only when the neural one has words no language has.
        const bool same_letters = without_spaces(reread) == without_spaces(text);
        const bool hopeless = words_run_together(text) && text.find(' ') == std::string::npos;
        if ((same_letters || hopeless) && reread.find(' ') != std::string::npos)
            (*line)["text"] = reread;
    }
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.Clear();
}

const NeuralEngine* Recogniser::neural() {
    std::call_once(m_neural_once, [this] {
        if (!m_neural_files) return;
        auto engine = NeuralEngine::load(*m_neural_files, neural_threads());
        if (engine) {
            m_neural = std::move(engine.value());
            spdlog::info("offline recognition: neural engine loaded (runtime {})",
                         m_neural->runtime_version());
        } else {
            // Said once: every later request goes to Tesseract without trying again.
            spdlog::warn(
                "offline recognition: the neural engine is not available ({}); "
                "Tesseract reads every image",
                engine.error());
        }
    });
    return m_neural.get();
}

shell::Result<std::string> Recogniser::read_with_tesseract(const std::string& languages,
                                                           Pix* image) {
    auto engine = engine_for(languages);
    if (!engine) return shell::make_error(engine.error());
    const int width = pixGetWidth(image), height = pixGetHeight(image);

    std::lock_guard lock(engine.value()->mutex);
    keep_recognition_on_this_thread();
    auto& api = engine.value()->api;
    // A picture that records its density is read at it. One that records none (every
    // screenshot) is left to the engine, which estimates it from the height of the text: a
    // fixed print density reads 12–14 px screen text far worse. The engine says that it
    // estimates in its debug file, which goes nowhere.
    api.SetImage(image);
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        return shell::make_error("the offline recogniser could not read the image");
    }
    nlohmann::json answer = {{"lines", read_lines(api)}, {"size", {width, height}}};
    api.Clear();
    return answer.dump();
}

// --- CJK spacing ------------------------------------------------------------------------

namespace {

bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
           (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, kana
           (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3134F);  // extensions B to G
}

// Decodes the code point at `i` of valid UTF-8 and advances `i`.
char32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < length && i + k < s.size(); ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return c;
}

}  // namespace

std::string close_cjk_gaps(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char32_t previous = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            std::size_t end = i;
            while (end < text.size() && text[end] == ' ') ++end;
            std::size_t peek = end;
            const char32_t following = end < text.size() ? next_code_point(text, peek) : 0;
            if (!(is_cjk(previous) && is_cjk(following))) out.append(text.substr(i, end - i));
            i = end;
            previous = ' ';
            continue;
        }
        const std::size_t start = i;
        previous = next_code_point(text, i);
        out.append(text.substr(start, i - start));
    }
    return out;
}

}  // namespace vostrel::ocr
