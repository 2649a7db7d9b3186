#pragma once
// What a running companion program reports, one event at a time and in order: its output lines,
// its error-output lines, failures of the facility, and its end. Terminated always comes after
// every output line of the run, and ends the stream.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace vostrel::companion {

struct OutputLine {
    std::string text;  // without the line feed; a carriage return stays
};
struct ErrorLine {
    std::string text;
};
// A line could not be read (a read failure, bytes that are not UTF-8) or the process could not
// be waited for; the latter ends the stream.
struct Failure {
    std::string text;
};
struct Terminated {
    std::optional<int> code;    // absent when a signal ended the process
    std::optional<int> signal;  // the signal that did
};

using Event = std::variant<OutputLine, ErrorLine, Failure, Terminated>;

// The hand-over between the three threads of a run and the one consumer: it holds one event at
// most, so a producer waits until the previous event has been taken and nothing is ever dropped
// while somebody is listening.
class EventSlot {
  public:
    // Waits for the slot to be free. False when the stream is over (finished or abandoned):
    // the event is dropped.
    bool put(Event event);
    // Waits for an event; nothing once the stream has ended and its last event was taken.
    std::optional<Event> take();
    // Like put, and the stream ends with this event: later puts are dropped.
    bool put_last(Event event);
    // The consumer has gone; waiting producers return at once and later events are dropped.
    void abandon();

  private:
    bool place(Event event, bool last);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Event> m_event;
    bool m_over = false;
};

// The consumer's end of one run's stream. Dropping it abandons the stream, so the threads of
// the run are never left waiting for a consumer that is gone.
class EventStream {
  public:
    explicit EventStream(std::shared_ptr<EventSlot> slot) : m_slot(std::move(slot)) {}
    EventStream(EventStream&&) = default;
    EventStream& operator=(EventStream&&) = default;
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;
    ~EventStream() {
        if (m_slot) m_slot->abandon();
    }

    std::optional<Event> next() { return m_slot->take(); }

  private:
    std::shared_ptr<EventSlot> m_slot;
};

}  // namespace vostrel::companion
