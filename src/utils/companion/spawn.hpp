#pragma once
// Starting a companion program: a program of ours that lies beside the executable, run without
// a shell, whose output comes back as a stream of events (see events.hpp).
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "src/utils/companion/events.hpp"

namespace vostrel::companion {

struct Started {
    pid_t pid = 0;
    EventStream events;
};

// `name` in the folder of the running executable.
shell::Result<std::filesystem::path> beside_executable(const std::string& name);

// Starts `program` (an absolute path) with `args` as its arguments, exactly as given: no shell,
// no search of PATH. It inherits our environment and working folder; its standard input is a
// pipe that is closed at once (it reads end-of-file), its output and error output are pipes
// read by two threads of the run, and a third thread waits for its end. No other descriptor of
// ours reaches it. The pid is recorded until the program ends (see kill_all).
// Fails with the system's error text, e.g. for a missing file.
shell::Result<Started> spawn(const std::filesystem::path& program,
                             const std::vector<std::string>& args);

}  // namespace vostrel::companion
