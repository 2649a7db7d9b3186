#include "src/utils/companion/registry.hpp"

#include <signal.h>

#include <algorithm>
#include <mutex>

namespace vostrel::companion {

namespace {

struct Running {
    std::mutex mutex;
    std::vector<pid_t> pids;
};

Running& table() {
    static Running running;
    return running;
}

}  // namespace

void kill_all() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    for (pid_t pid : t.pids) ::kill(pid, SIGKILL);
}

std::vector<pid_t> running() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.pids;
}

pid_t registry::record(const std::function<pid_t()>& start) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    pid_t pid = start();
    if (pid > 0) t.pids.push_back(pid);
    return pid;
}

void registry::forget(pid_t pid) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.pids.erase(std::remove(t.pids.begin(), t.pids.end(), pid), t.pids.end());
}

}  // namespace vostrel::companion
