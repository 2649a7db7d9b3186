// The exit waiter of a run, and the bookkeeping that lets it put the end of the stream after
// every line the readers still have.
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "shell/core/files.hpp"
#include "src/utils/companion/registry.hpp"
#include "src/utils/companion/run_state.hpp"

namespace vostrel::companion {

namespace {

// How long readers may sit in an empty read after the program has ended before the run ends
// without them.
constexpr auto reader_patience = std::chrono::seconds(3);

Terminated termination_of(const siginfo_t& info) {
    Terminated out;
    if (info.si_code == CLD_EXITED)
        out.code = info.si_status;
    else
        out.signal = info.si_status;
    return out;
}

}  // namespace

void RunState::reading(bool blocked) {
    std::lock_guard lock(m_mutex);
    m_blocked += blocked ? 1 : -1;
    ++m_progress;
    m_changed.notify_all();
}

void RunState::reader_done() {
    std::lock_guard lock(m_mutex);
    ++m_done;
    m_changed.notify_all();
}

bool RunState::wait_for_readers(std::chrono::milliseconds patience) {
    std::unique_lock lock(m_mutex);
    unsigned long seen = m_progress;
    for (;;) {
        bool changed =
            m_changed.wait_for(lock, patience, [&] { return m_done == 2 || m_progress != seen; });
        if (m_done == 2) return true;
        // Stuck only if every reader left is waiting on its pipe; a reader waiting for a slow
        // consumer to take its line is making progress in its own time.
        if (!changed && m_blocked == 2 - m_done) return false;
        seen = m_progress;
    }
}

void start_waiter(pid_t pid, std::shared_ptr<RunState> state) {
    std::thread([pid, state = std::move(state)] {
        siginfo_t info{};
        int result;
        do {
            result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
        } while (result < 0 && errno == EINTR);
        if (result < 0) {
            int error = errno;
            registry::forget(pid);
            // The readers still end when the program does; their lines come first.
            state->wait_for_readers(std::chrono::hours(24 * 365));
            state->slot().put_last(
                Failure{"cannot wait for the companion: " + shell::os_error_text(error)});
            return;
        }
        registry::forget(pid);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        state->wait_for_readers(reader_patience);
        state->slot().put_last(termination_of(info));
    }).detach();
}

}  // namespace vostrel::companion
