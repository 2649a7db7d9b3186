// The file commands. They touch only files the user chose in a native dialog of this process:
// a path from an open dialog may be read, a path from a save dialog written once. Pages cannot
// name any other file, whatever they send: each command opens the path in the form its grant
// was checked on.
#include "shell/core/file_grants.hpp"
#include "shell/core/files.hpp"
#include "shell/core/utf8.hpp"
#include "src/cmds/bodies.hpp"
#include "src/utils/files/base64.hpp"
#include "src/utils/files/data_url.hpp"
#include "src/utils/files/whole_file.hpp"

namespace vostrel::cmds {
namespace {

shell::Result<void> check_read(App& app, const std::string& file) {
    auto grants = app.try_state<shell::FileGrants>();
    if (!grants) return shell::make_error(shell::FileGrants::denied_text(file));
    return grants->check_read(file);
}

}  // namespace

Answer run_read_file_string(App& app, const std::string& file) {
    if (auto granted = check_read(app, file); !granted) return shell::make_error(granted.error());
    auto read = files::read_whole_file(shell::FileGrants::normal_path(file));
    if (read.failure == files::FileRead::Failure::Open)
        return shell::make_error("failed to open file");
    if (!read.ok() || !shell::is_valid_utf8(read.bytes))
        return shell::make_error("failed to read file");
    return nlohmann::json(std::move(read.bytes));
}

Answer run_read_file_dataurl(App& app, const std::string& file) {
    if (auto granted = check_read(app, file); !granted) return shell::make_error(granted.error());
    auto read = files::read_whole_file(shell::FileGrants::normal_path(file));
    if (!read.ok()) return shell::make_error(shell::os_error_text(read.error_number));
    return nlohmann::json(files::to_data_url(std::move(read.bytes)));
}

Answer run_save_file_b64(App& app, const std::string& file, const std::string& b64) {
    auto grants = app.try_state<shell::FileGrants>();
    if (!grants) return shell::make_error(shell::FileGrants::denied_text(file));
    if (auto granted = grants->check_write(file); !granted)
        return shell::make_error(granted.error());
    // A text that does not decode leaves the file as it was, and the grant unused.
    auto bytes = files::base64_decode(b64);
    if (!bytes) return shell::make_error("failed decode base64");
    if (auto taken = grants->take_write(file); !taken) return shell::make_error(taken.error());
    if (int error = files::write_whole_file(shell::FileGrants::normal_path(file), *bytes);
        error != 0)
        return shell::make_error(shell::os_error_text(error));
    return nlohmann::json(nullptr);
}

}  // namespace vostrel::cmds
