#pragma once
// File writing that never leaves a half-written file behind, and the system's error text.
#include <filesystem>
#include <string>

#include "shell/core/result.hpp"

namespace shell {

// Temp file in the same folder, fsync, rename; mode 0600. The folder must exist.
Result<void> write_file_atomic(const std::filesystem::path& path, const std::string& content);

// "<message> (os error N)" for an errno value.
std::string os_error_text(int error_number);

}  // namespace shell
