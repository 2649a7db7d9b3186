#include "shell/core/exit.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "shell/core/log.hpp"

namespace shell {

void exit_process(int code) {
    log::flush();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void fatal_stop(const char* message) {
    if (message && *message) {
        // Straight to the descriptor: nothing buffered, nothing logged.
        (void)!::write(STDERR_FILENO, message, std::strlen(message));
        (void)!::write(STDERR_FILENO, "\n", 1);
    }
    std::fflush(stdout);
    _exit(101);
}

}  // namespace shell
