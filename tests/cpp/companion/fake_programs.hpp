#pragma once
// Fake companion programs: small shell scripts in a fresh folder, removed afterwards.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "src/utils/companion/events.hpp"
#include "tests/cpp/foundation/temp_folder.hpp"

namespace companion_testing {

class ProgramFolder : public testing_support::TempFolder {
  public:
    // An executable /bin/sh script called `name` with `body` after the #! line.
    std::filesystem::path script(const std::string& name, const std::string& body) const {
        auto file = write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }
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
