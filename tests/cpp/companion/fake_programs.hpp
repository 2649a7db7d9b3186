#pragma once
// Fake companion programs: small shell scripts written to a fresh folder, removed afterwards.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "src/utils/companion/events.hpp"

namespace companion_testing {

class ProgramFolder {
  public:
    ProgramFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vostrel-companion-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ProgramFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // An executable /bin/sh script called `name` with `body` after the #! line.
    std::filesystem::path script(const std::string& name, const std::string& body) const {
        auto file = m_path / name;
        std::ofstream(file, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
        ::chmod(file.c_str(), 0755);
        return file;
    }

  private:
    std::filesystem::path m_path;
};

// One event as text: "out:TEXT", "err:TEXT", "fail:TEXT", "exit:N", "signal:N".
inline std::string describe(const vostrel::companion::Event& event) {
    using namespace vostrel::companion;
    if (auto* e = std::get_if<OutputLine>(&event)) return "out:" + e->text;
    if (auto* e = std::get_if<ErrorLine>(&event)) return "err:" + e->text;
    if (auto* e = std::get_if<Failure>(&event)) return "fail:" + e->text;
    const auto& t = std::get<Terminated>(event);
    if (t.code) return "exit:" + std::to_string(*t.code);
    return "signal:" + std::to_string(t.signal.value_or(-1));
}

}  // namespace companion_testing
