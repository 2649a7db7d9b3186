#include "shell/core/window_state.hpp"

#include <nlohmann/json.hpp>
#include <system_error>

#include "shell/core/files.hpp"

namespace shell {
namespace fs = std::filesystem;
using nlohmann::json;

WindowState::WindowState(fs::path file, std::set<std::string> excluded)
    : m_file(std::move(file)), m_excluded(std::move(excluded)) {}

void WindowState::load() {
    m_saved.clear();
    const FileRead read = read_whole_file(m_file.string());
    if (!read.ok()) return;
    const json parsed = json::parse(read.bytes, nullptr, false);
    if (!parsed.is_object()) return;
    for (const auto& [label, entry] : parsed.items()) {
        if (excluded(label) || !entry.is_object()) continue;
        auto number = [&](const char* key) -> std::optional<int> {
            auto it = entry.find(key);
            if (it == entry.end() || !it->is_number_integer()) return std::nullopt;
            return it->get<int>();
        };
        auto x = number("x"), y = number("y"), w = number("width"), h = number("height");
        if (!x || !y || !w || !h || *w <= 0 || *h <= 0) continue;
        // Read by hand: json::value() throws on a member of another type, and a hand-edited
        // file must not stop the start.
        auto maximized = entry.find("maximized");
        if (maximized != entry.end() && !maximized->is_boolean()) continue;
        Geometry g{*x, *y, *w, *h, maximized != entry.end() && maximized->get<bool>()};
        m_saved[label] = g;
    }
}

std::optional<Geometry> WindowState::saved(const std::string& label) const {
    auto it = m_saved.find(label);
    if (it == m_saved.end()) return std::nullopt;
    return it->second;
}

void WindowState::restore(Windows& windows, const std::string& label) const {
    if (excluded(label)) return;
    if (auto g = saved(label)) windows.apply_geometry(label, *g);
}

Result<void> WindowState::save(Windows& windows) {
    for (Window* window : windows.all()) {
        const std::string& label = window->label();
        if (excluded(label)) continue;
        if (auto g = windows.geometry(label)) m_saved[label] = *g;
    }
    json out = json::object();
    for (const auto& [label, g] : m_saved) {
        out[label] = {{"x", g.x},
                      {"y", g.y},
                      {"width", g.width},
                      {"height", g.height},
                      {"maximized", g.maximized}};
    }
    std::error_code ec;
    fs::create_directories(m_file.parent_path(), ec);
    return write_file_atomic(m_file, out.dump());
}

}  // namespace shell
