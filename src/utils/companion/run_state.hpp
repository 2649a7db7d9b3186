#pragma once
// What the three threads of one run share: the stream they feed and how far the two readers
// have got, which the exit waiter needs to put the end after every line.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "src/utils/companion/events.hpp"

namespace vostrel::companion {

class RunState {
  public:
    explicit RunState(std::shared_ptr<EventSlot> slot) : m_slot(std::move(slot)) {}

    EventSlot& slot() { return *m_slot; }

    // Reader side.
    void reading(bool blocked);  // entering (true) or leaving (false) a read of the pipe
    void reader_done();

    // Waiter side: true once both readers reached the end of their pipes. False when, after
    // the process has ended, they sat in a read with no progress for `patience`: something the
    // program started holds its pipes open, and the run must end without them.
    bool wait_for_readers(std::chrono::milliseconds patience);

  private:
    std::shared_ptr<EventSlot> m_slot;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_done = 0;
    int m_blocked = 0;
    unsigned long m_progress = 0;
};

// Starts the reader of one pipe on a thread of its own; it closes `fd` at the end.
void start_reader(int fd, bool error_output, std::shared_ptr<RunState> state);

// Starts the exit waiter of `pid` on a thread of its own.
void start_waiter(pid_t pid, std::shared_ptr<RunState> state);

}  // namespace vostrel::companion
