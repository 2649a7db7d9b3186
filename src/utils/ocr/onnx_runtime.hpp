#pragma once
// The inference library of the neural text engine, loaded at run time from its shared library,
// through our own declarations of the few entries of its C interface that we call.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace vostrel::ocr::onnx {

struct Api;  // the library's versioned function table, as declared in onnx_runtime.cpp

// A float tensor: dimensions and values in row-major order.
struct Tensor {
    std::vector<std::int64_t> shape;
    std::vector<float> values;
};

class Runtime;

// One loaded model; a session may be run from several threads at once.
class Session {
  public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the model on one float input and answers its first output.
    shell::Result<Tensor> run(const Tensor& input) const;

  private:
    friend class Runtime;
    Session() = default;
    const Api* m_api = nullptr;
    void* m_session = nullptr;
    void* m_memory = nullptr;  // where input tensors live (the CPU)
    std::string m_input, m_output;
};

class Runtime {
  public:
    // Loads the library at `library`; an error says what is missing or wrong.
    static shell::Result<std::shared_ptr<Runtime>> load(const std::filesystem::path& library);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // "1.31.1".
    std::string version() const;

    // Loads a model, run on `threads` threads within one call.
    shell::Result<std::unique_ptr<Session>> open(const std::filesystem::path& model,
                                                 int threads) const;

  private:
    Runtime() = default;
    void* m_library = nullptr;
    const Api* m_api = nullptr;
    const char* (*m_version)() = nullptr;
    void* m_env = nullptr;
};

}  // namespace vostrel::ocr::onnx
