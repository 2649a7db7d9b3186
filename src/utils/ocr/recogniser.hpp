#pragma once
// The local text recogniser (Tesseract 5). Engines are costly to start (a tenth of a second for
// English, more for Chinese), so each language set keeps one started engine; an engine reads
// one image at a time, so calls with the same set take turns while other sets run beside them.
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace vostrel::ocr {

struct Engine;

class Recogniser {
  public:
    explicit Recogniser(std::filesystem::path data_folder, std::size_t max_language_sets = 3);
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

    std::filesystem::path m_data_folder;
    std::size_t m_max_sets;
    std::mutex m_mutex;
    std::list<std::shared_ptr<Engine>> m_engines;  // most recently used first
};

// Removes the blanks the recogniser puts between CJK characters, which Chinese text does not
// have; blanks between other words stay. Exposed for tests.
std::string close_cjk_gaps(std::string_view text);

}  // namespace vostrel::ocr
