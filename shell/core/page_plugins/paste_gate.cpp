#include "shell/core/page_plugins/paste_gate.hpp"

namespace shell::page_plugins {

PasteGate::PasteGate(std::chrono::milliseconds open_for, Clock clock)
    : m_open_for(open_for), m_clock(std::move(clock)) {}

void PasteGate::open(const std::string& label) {
    std::lock_guard lock(m_mutex);
    m_label = label;
    m_at = m_clock();
}

bool PasteGate::take(const std::string& label) {
    std::lock_guard lock(m_mutex);
    const bool ok = !m_label.empty() && m_label == label && m_clock() - m_at <= m_open_for;
    m_label.clear();
    return ok;
}

}  // namespace shell::page_plugins
