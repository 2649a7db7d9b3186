#pragma once
// Window positions and sizes kept from one run to the next in one small file. Restoring
// never shows a window.
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/result.hpp"
#include "shell/core/window.hpp"

namespace shell {

class WindowState {
  public:
    WindowState(std::filesystem::path file, std::set<std::string> excluded);

    // Reads the file; a missing or damaged file leaves no saved state.
    void load();
    bool excluded(const std::string& label) const { return m_excluded.count(label) > 0; }
    std::optional<Geometry> saved(const std::string& label) const;
    // Applies the saved geometry to a freshly built window (main loop).
    void restore(Windows& windows, const std::string& label) const;
    // Records the geometry of every open, not excluded window and writes the file (main loop).
    Result<void> save(Windows& windows);

  private:
    std::filesystem::path m_file;
    std::set<std::string> m_excluded;
    std::map<std::string, Geometry> m_saved;
};

}  // namespace shell
