#include "src/utils/files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "build_config.hpp"
#include "shell/core/exit.hpp"
#include "shell/core/files.hpp"
#include "shell/core/utf8.hpp"

namespace vostrel {
namespace fs = std::filesystem;
namespace {

fs::path home_folder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) shell::fatal_stop(nullptr);
    return home;
}

// An XDG base folder: the variable when it holds an absolute path, else HOME/fallback.
fs::path xdg_folder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value == '/') return value;
    return home_folder() / fallback;
}

// Creates `folder` and its parents; the last one gets mode 0700.
bool make_private_folder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    ::chmod(folder.c_str(), 0700);
    return true;
}

}  // namespace

std::string os_error_text(int error_number) {
    return shell::os_error_text(error_number);
}

fs::path roaming_data_folder() {
    return xdg_folder("XDG_CONFIG_HOME", ".config") / std::string(build::identifier);
}

fs::path local_data_folder() {
    return xdg_folder("XDG_DATA_HOME", ".local/share");
}

fs::path app_data_file_path(const std::string& name) {
    return roaming_data_folder() / name;
}

int open_instance_lock_file() {
    const fs::path folder = local_data_folder() / "locks";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return -1;
    // O_CLOEXEC: a companion program started later must not inherit the lock.
    return ::open((folder / std::string(build::lock_name)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC,
                  0600);
}

bool try_lock_instance(int fd) {
    return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

shell::Result<std::string> read_text_file(const fs::path& path) {
    shell::FileRead read = shell::read_whole_file(path.string());
    if (!read.ok()) return shell::make_error(os_error_text(read.error_number));
    if (!shell::is_valid_utf8(read.bytes)) {
        return shell::make_error("stream did not contain valid UTF-8");
    }
    return std::move(read.bytes);
}

std::string settings_text(const fs::path& path) {
    auto text = read_text_file(path);
    if (!text || text.value().empty()) return "{}";
    return std::move(text).value();
}

shell::Result<void> write_file_atomic(const fs::path& path, const std::string& content) {
    if (!make_private_folder(path.parent_path())) {
        return shell::make_error("cannot create folder " + path.parent_path().string());
    }
    return shell::write_file_atomic(path, content);
}

shell::Result<std::string> write_app_data_file(const std::string& name, std::string content) {
    const fs::path path = app_data_file_path(name);
    if (!make_private_folder(path.parent_path())) shell::fatal_stop(nullptr);
    if (auto written = write_file_atomic(path, content); !written) {
        return shell::make_error(written.error());
    }
    return content;
}

}  // namespace vostrel
