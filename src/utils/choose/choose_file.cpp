#include "src/utils/choose/choose_file.hpp"

#include <thread>

#include "shell/core/dialogs.hpp"
#include "shell/core/log.hpp"
#include "shell/core/utf8.hpp"
#include "src/utils/files/data_url.hpp"
#include "src/utils/files/whole_file.hpp"
#include "src/utils/window/windows.hpp"

namespace vostrel {

nlohmann::json to_json(const FileChoose& choice) {
    return {{"file_path", choice.file_path}, {"data_url", choice.data_url}};
}

void choose_file(shell::App& app) {
    set_window_visible(app, "quick", true);
    auto dialogs = app.try_state<shell::Dialogs>();
    if (!dialogs) {
        shell::log::warn("app::utils::choose", "no file dialog is available");
        return;
    }
    shell::OpenDialogOptions options;
    options.owner = "quick";
    options.filters = {{"*", {"jpg", "jpeg", "png", "gif", "bmp", "svg"}}};
    dialogs->open(options, [&app](std::vector<std::filesystem::path> paths) {
        std::optional<std::filesystem::path> path;
        if (!paths.empty()) path = std::move(paths.front());
        // Reading and encoding a large file must not hold up the main loop.
        std::thread([&app, path = std::move(path)]() mutable {
            choose_file_worker(std::move(path), app);
        }).detach();
    });
}

void choose_file_worker(std::optional<std::filesystem::path> path, shell::App& app) {
    if (!path) return;
    FileChoose choice;
    choice.file_path = path->string();
    if (!shell::is_valid_utf8(choice.file_path)) return;
    auto read = files::read_whole_file(choice.file_path);
    if (!read.ok() || read.bytes.empty()) return;
    choice.data_url = files::to_data_url(std::move(read.bytes));
    app.emit_all(choose_file_event, to_json(choice));
}

}  // namespace vostrel
