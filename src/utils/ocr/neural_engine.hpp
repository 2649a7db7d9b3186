#pragma once
// The neural text engine: a detector that finds the text lines of a picture and a recogniser
// that reads each line (PP-OCRv4 mobile models, run by the ONNX runtime library). Its answer
// has the same lines as the Tesseract engine's: boundingBox and text, in reading order.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "src/utils/ocr/onnx_runtime.hpp"

struct Pix;

namespace vostrel::ocr {

// Where the engine's files are: the library in the client's private library folder, the
// models in its data folder.
struct NeuralFiles {
    std::filesystem::path library;
    std::filesystem::path models;  // holds det.onnx, rec.onnx and keys.txt

    // Beside the running executable: <dir>/lib/libonnxruntime.so.1 and
    // <dir>/share/vostrel/ocr-models, or ../../share/vostrel/ocr-models in a system install.
    static NeuralFiles beside_executable();
};

// Greedy CTC decoding of one line: `steps` × `classes` probabilities; class 0 is the blank,
// class i reads keys[i - 1], and the class after the last key is a space. Answers the text and
// the mean probability of its characters.
std::pair<std::string, float> ctc_greedy_decode(const float* probabilities, int steps, int classes,
                                                const std::vector<std::string>& keys);

class NeuralEngine {
  public:
    // Loads the library and both models; an error names what is missing.
    static shell::Result<std::unique_ptr<NeuralEngine>> load(const NeuralFiles& files, int threads);
    // The lines of a picture, in reading order, as the local answer's "lines".
    shell::Result<nlohmann::json> read(Pix* image) const;
    std::string runtime_version() const { return m_runtime->version(); }

  private:
    NeuralEngine() = default;
    std::shared_ptr<onnx::Runtime> m_runtime;
    std::unique_ptr<onnx::Session> m_detector, m_recogniser;
    std::vector<std::string> m_keys;
};

}  // namespace vostrel::ocr
