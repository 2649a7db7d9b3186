#pragma once
// Pasted images are read natively, and only as part of a real paste: a paste keystroke in one
// of our windows opens the gate for that window for a few seconds, and one read closes it. A
// page cannot read the clipboard's image at any other time.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace shell::page_plugins {

class PasteGate {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit PasteGate(std::chrono::milliseconds open_for = std::chrono::seconds(3),
                       Clock clock = std::chrono::steady_clock::now);

    // A paste keystroke reached the window labelled `label`.
    void open(const std::string& label);
    // True when `label` may read now; the gate closes either way.
    bool take(const std::string& label);

  private:
    std::chrono::milliseconds m_open_for;
    Clock m_clock;
    std::mutex m_mutex;
    std::string m_label;
    std::chrono::steady_clock::time_point m_at{};
};

}  // namespace shell::page_plugins
