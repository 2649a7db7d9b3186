#pragma once
// Key grabs without a display: records what is grabbed, refuses what the test says another
// client holds or what has no key code, and presses keys on request.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "shell/core/shortcuts.hpp"

namespace vostrel::testing {

class FakeGrabber : public shell::KeyGrabber {
  public:
    struct Shared {
        std::map<std::string, std::function<void()>> grabbed;  // by GTK accelerator text
        std::set<std::string> held_elsewhere;
        std::set<std::string> without_key_code;
        int grab_calls = 0;
    };

    explicit FakeGrabber(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

    std::optional<Refusal> grab(const shell::Accelerator& a,
                                std::function<void()> on_press) override {
        ++m_shared->grab_calls;
        const auto name = a.gtk_accelerator();
        if (m_shared->without_key_code.count(a.keysym)) return Refusal::NoKeyCode;
        if (m_shared->held_elsewhere.count(name)) return Refusal::Taken;
        // Like keybinder: a second grab of the same keys in one process succeeds.
        m_shared->grabbed[name] = std::move(on_press);
        return std::nullopt;
    }
    void ungrab(const shell::Accelerator& a) override {
        m_shared->grabbed.erase(a.gtk_accelerator());
    }

  private:
    std::shared_ptr<Shared> m_shared;
};

}  // namespace vostrel::testing
