#pragma once
// The local text recogniser (Tesseract 5). Engines are costly to start (a tenth of a second for
// English, more for Chinese), so each language set keeps one started engine; an engine reads
// one image at a time, so calls with the same set take turns while other sets run beside them.
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "src/utils/ocr/neural_engine.hpp"

namespace vostrel::ocr {

struct Engine;

enum class EngineChoice { neural, tesseract };

// Which engine reads a request in these languages (Tesseract's names: "chi_sim", "eng", ...).
EngineChoice choose_engine(const std::vector<std::string>& languages);

class Recogniser {
  public:
    // Without `neural`, every request is read by Tesseract.
    explicit Recogniser(std::filesystem::path data_folder, std::size_t max_language_sets = 3,
                        std::optional<NeuralFiles> neural = std::nullopt);
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // The answer of `local_ocr` as JSON text:
    // {"lines":[{"boundingBox":[[left,top],[width,height]],"text":"..."}],"size":[W,H]},
    // one entry per text line in reading order.
    shell::Result<std::string> recognise(std::string_view lang, std::string_view data_url);

    // The process's recogniser, reading the data folder named by the environment.
    static Recogniser& shared();

  private:
    shell::Result<std::shared_ptr<Engine>> engine_for(const std::string& languages);
    // The neural engine, loaded on the first request that it reads; null when it cannot load.
    const NeuralEngine* neural();
    shell::Result<std::string> read_with_tesseract(const std::string& languages, Pix* image);
    // Tesseract's reading of the lines whose words the neural engine ran together.
    void reread_run_together_lines(Pix* image, nlohmann::json& lines);

    std::filesystem::path m_data_folder;
    std::size_t m_max_sets;
    std::mutex m_mutex;
    std::list<std::shared_ptr<Engine>> m_engines;  // most recently used first
    std::optional<NeuralFiles> m_neural_files;
    std::once_flag m_neural_once;
    std::unique_ptr<NeuralEngine> m_neural;
};

// Removes the blanks the recogniser puts between CJK characters, which Chinese text does not
// have; blanks between other words stay. Exposed for tests.
std::string close_cjk_gaps(std::string_view text);

}  // namespace vostrel::ocr
