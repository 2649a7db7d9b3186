#pragma once
// The application's own files: the instance lock, the roaming data folder and whole-file
// reads and atomic writes inside it.
#include <filesystem>
#include <string>

#include "common/result.hpp"

namespace vostrel {

// $XDG_CONFIG_HOME/com.kavro.vostrelwin (default ~/.config/...).
std::filesystem::path roaming_data_folder();
// $XDG_DATA_HOME (default ~/.local/share).
std::filesystem::path local_data_folder();
std::filesystem::path app_data_file_path(const std::string& name);

// Opens (creating folders and file) $XDG_DATA_HOME/locks/com.kavro.vostrel with O_CLOEXEC.
// Returns the descriptor, or -1 when it cannot be opened.
int open_instance_lock_file();
// Takes the exclusive lock without waiting.
bool try_lock_instance(int fd);

// The whole file as UTF-8 text; an empty file gives "". Errors carry the system's text.
shell::Result<std::string> read_text_file(const std::filesystem::path& path);
// The settings text: the file's text exactly as it stands, or "{}" when it is missing,
// unreadable, not UTF-8 or empty. Blanks are passed on; the readers trim.
std::string settings_text(const std::filesystem::path& path);
// Atomic write (temp file in the same folder, fsync, rename), mode 0600, folder 0700.
shell::Result<void> write_file_atomic(const std::filesystem::path& path,
                                      const std::string& content);
// Writes `name` in the roaming data folder atomically; hands the content back.
shell::Result<std::string> write_app_data_file(const std::string& name, std::string content);

// "<message> (os error N)" for an errno value.
std::string os_error_text(int error_number);

}  // namespace vostrel
