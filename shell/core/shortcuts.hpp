#pragma once
// Global shortcuts: a registry keyed by the normalised combination over a key-grab backend.
// The backend (keybinder on X11) happily grabs the same combination twice in one process, so
// the registry is what refuses a duplicate. Registration runs on the main loop; callers on
// other threads wait for its answer.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/result.hpp"
#include "shell/core/accelerator.hpp"
#include "shell/core/dispatcher.hpp"

namespace shell {

// The texts a refused registration answers with. Pages and settings show them as they are.
inline constexpr const char* kShortcutTaken =
    "Unable to register accelerator with `RegisterHotKey`.";
inline constexpr const char* kShortcutNoKeyCode =
    "Unable to register accelerator (unknown VKCode for this char).";
inline constexpr const char* kShortcutLoopGone = "failed to send message to the webview";
inline constexpr const char* kShortcutLoopSilent = "failed to receive message from webview";

// Grabs key combinations from the display. Main loop only.
class KeyGrabber {
  public:
    enum class Refusal { Taken, NoKeyCode };
    virtual ~KeyGrabber() = default;
    // Grabs the combination; `on_press` then runs on the main loop at every press, key repeats
    // included. On failure nothing stays grabbed.
    virtual std::optional<Refusal> grab(const Accelerator& accelerator,
                                        std::function<void()> on_press) = 0;
    virtual void ungrab(const Accelerator& accelerator) = 0;
};

class Shortcuts {
  public:
    using Handler = std::function<void()>;

    Shortcuts(Dispatcher& dispatcher, std::unique_ptr<KeyGrabber> grabber,
              std::chrono::milliseconds reply_timeout = std::chrono::seconds(5));
    ~Shortcuts();
    Shortcuts(const Shortcuts&) = delete;
    Shortcuts& operator=(const Shortcuts&) = delete;

    // Any thread. Parses `text`, grabs the combination on the main loop and records `handler`
    // for it. A combination already registered (in any spelling) is refused and keeps its
    // handler.
    Result<void> register_shortcut(const std::string& text, Handler handler);
    // Any thread. Releases the combination `text` names; a text that is not registered, empty
    // or not a combination at all changes nothing and is no error.
    Result<void> unregister(const std::string& text);
    Result<void> unregister_all();
    Result<bool> is_registered(const std::string& text);

    // Main loop only: runs the handler of a combination as if it had been pressed (the
    // backend's callback comes here). Answers false when none is registered.
    bool press(const std::string& normalized);

  private:
    struct Entry {
        Accelerator accelerator;
        std::string text;  // as the caller gave it
        std::shared_ptr<Handler> handler;
    };

    // Runs `task` on the main loop and waits; the two loop failures become their texts.
    template <typename R>
    Result<R> on_loop(std::function<Result<R>()> task);

    Dispatcher& m_dispatcher;
    std::unique_ptr<KeyGrabber> m_grabber;
    std::chrono::milliseconds m_reply_timeout;
    std::map<std::string, Entry> m_entries;  // by normalised combination; main loop only
    // Set to false on destruction so that a press that is still queued finds nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace shell
