#pragma once
// The tray's "choose_file" road: the quick window comes up with an image-file dialog over it,
// and the chosen file reaches every page as "vostrel://choose_file".
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/core/app.hpp"

namespace vostrel {

inline constexpr const char* choose_file_event = "vostrel://choose_file";

// The payload of "vostrel://choose_file".
struct FileChoose {
    std::string file_path;  // the path as the dialog returned it
    std::string data_url;   // the file's content
};
nlohmann::json to_json(const FileChoose& choice);

// Main loop: shows the quick window, opens the open-file dialog owned by it and returns at
// once. Each dialog's answer is handled on a thread of its own by `choose_file_worker`.
void choose_file(shell::App& app);

// Reads the chosen file and sends it to all windows. A cancelled dialog, a file that cannot be
// read, an empty file and a path that is not UTF-8 send nothing and show nothing.
void choose_file_worker(std::optional<std::filesystem::path> path, shell::App& app);

}  // namespace vostrel
