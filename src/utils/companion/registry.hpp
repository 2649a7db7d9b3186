#pragma once
// The companion programs of this process that are still running, so the quit road can end
// them: a capture overlay must not outlive the client that asked for it.
#include <sys/types.h>

#include <functional>
#include <vector>

namespace vostrel::companion {

// Sends SIGKILL to every companion still running. Any thread; returns at once.
void kill_all();

// The companions still running (for tests and diagnostics).
std::vector<pid_t> running();

namespace registry {
// Runs `start` (which returns the new pid, or -1) under the registry's lock and records the
// pid, so kill_all never misses a program that has just been started.
pid_t record(const std::function<pid_t()>& start);
// Called by the exit waiter once the process has ended but before it is reaped: a pid that
// kill_all can still signal is never one the system has given to somebody else.
void forget(pid_t pid);
}  // namespace registry

}  // namespace vostrel::companion
