#include "src/utils/companion/events.hpp"

namespace vostrel::companion {

bool EventSlot::put(Event event) {
    return place(std::move(event), false);
}

bool EventSlot::put_last(Event event) {
    return place(std::move(event), true);
}

bool EventSlot::place(Event event, bool last) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return !m_event || m_over; });
    if (m_over) return false;
    m_event = std::move(event);
    m_over = last;
    m_changed.notify_all();
    return true;
}

std::optional<Event> EventSlot::take() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_event || m_over; });
    if (!m_event) return std::nullopt;
    std::optional<Event> out = std::move(m_event);
    m_event.reset();
    m_changed.notify_all();
    return out;
}

void EventSlot::abandon() {
    std::lock_guard lock(m_mutex);
    m_over = true;
    m_event.reset();
    m_changed.notify_all();
}

}  // namespace vostrel::companion
