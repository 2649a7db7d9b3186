#include "src/utils/companion/locate.hpp"

#include "src/utils/companion/spawn.hpp"

namespace vostrel::companion {

shell::Result<std::filesystem::path> locate(shell::App& app, const std::string& name) {
    if (auto folder = app.try_state<ProgramFolder>()) return folder->path / name;
    return beside_executable(name);
}

}  // namespace vostrel::companion
