#pragma once
// Every road out of the process goes through here: the log is flushed, then _exit, so no
// static destructor or atexit handler of a library runs on a half-torn-down process.
namespace shell {

[[noreturn]] void exit_process(int code);
// A condition that must not happen: message on standard error, nothing logged, exit code 101.
[[noreturn]] void fatal_stop(const char* message);

}  // namespace shell
