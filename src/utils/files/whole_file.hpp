#pragma once
// Reading a whole file into memory and writing one out, with the system's error code kept so
// callers can choose their own error text.
#include <string>

namespace vostrel::files {

struct FileRead {
    enum class Failure { None, Open, Read };
    Failure failure = Failure::None;
    int error_number = 0;  // errno of the failure
    std::string bytes;

    bool ok() const { return failure == Failure::None; }
};

// Opens an existing file read-only (nothing is created) and reads all of it.
FileRead read_whole_file(const std::string& path);

// Creates `path` or cuts it to length 0, then writes all of `bytes`. Missing folders are not
// created. Returns 0 or the errno of the failed step.
int write_whole_file(const std::string& path, const std::string& bytes);

}  // namespace vostrel::files
