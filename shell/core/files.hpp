#pragma once
// Whole-file reads and writes, writing that never leaves a half-written file behind, and the
// system's error text.
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace shell {

struct FileRead {
    enum class Failure { None, Open, Read };
    Failure failure = Failure::None;
    int error_number = 0;  // errno of the failure
    std::string bytes;
    bool ok() const { return failure == Failure::None; }
};

// Opens an existing file read-only (nothing is created) and reads all of it.
FileRead read_whole_file(const std::string& path);

// Writes all of `bytes` to `fd`; 0 or the errno of the failed write.
int write_all(int fd, std::string_view bytes);

// Creates `path` or cuts it to length 0, then writes all of `bytes`. Missing folders are not
// created. Returns 0 or the errno of the failed step.
int write_whole_file(const std::string& path, const std::string& bytes);

// Temp file in the same folder, fsync, rename; mode 0600. The folder must exist.
Result<void> write_file_atomic(const std::filesystem::path& path, const std::string& content);

// "<message> (os error N)" for an errno value.
std::string os_error_text(int error_number);

}  // namespace shell
