#pragma once
// Reading a whole file into memory and writing one out, with the system's error code kept so
// callers can choose their own error text. The shell core has the one implementation.
#include "shell/core/files.hpp"

namespace vostrel::files {

using shell::FileRead;
using shell::read_whole_file;
using shell::write_whole_file;

}  // namespace vostrel::files
