#include "shell/core/shortcuts.hpp"

#include <atomic>
#include <exception>
#include <future>

#include "shell/core/log.hpp"

namespace shell {
namespace {

constexpr const char* kTarget = "shell::shortcuts";

// A task handed to the loop runs only if its caller is still waiting; a caller that gave up
// must not find the combination grabbed later behind its back.
enum : int { kPending, kRunning, kAbandoned };

}  // namespace

Shortcuts::Shortcuts(Dispatcher& dispatcher, std::unique_ptr<KeyGrabber> grabber,
                     std::chrono::milliseconds reply_timeout)
    : m_dispatcher(dispatcher), m_grabber(std::move(grabber)), m_reply_timeout(reply_timeout) {}

Shortcuts::~Shortcuts() {
    *m_alive = false;
}

template <typename R>
Result<R> Shortcuts::on_loop(std::function<Result<R>()> task) {
    if (m_dispatcher.on_main_thread()) return task();
    auto promise = std::make_shared<std::promise<Result<R>>>();
    auto state = std::make_shared<std::atomic<int>>(kPending);
    auto future = promise->get_future();
    try {
        // Only the task holds the promise, so a loop that drops it unrun breaks the future.
        m_dispatcher.post([promise = std::move(promise), state, task = std::move(task)] {
            int expected = kPending;
            if (!state->compare_exchange_strong(expected, kRunning)) return;
            try {
                promise->set_value(task());
            } catch (const std::exception& e) {
                promise->set_value(make_error(e.what()));
            }
        });
    } catch (...) {
        return make_error(kShortcutLoopGone);
    }
    if (future.wait_for(m_reply_timeout) != std::future_status::ready) {
        int expected = kPending;
        if (state->compare_exchange_strong(expected, kAbandoned))
            return make_error(kShortcutLoopSilent);
        future.wait();  // already running: its answer is the truth
    }
    try {
        return future.get();
    } catch (const std::future_error&) {
        // The loop dropped the task without running it: it no longer takes work.
        return make_error(kShortcutLoopGone);
    }
}

Result<void> Shortcuts::register_shortcut(const std::string& text, Handler handler) {
    auto parsed = parse_accelerator(text);
    if (!parsed) return make_error(parsed.error());
    auto accelerator = std::move(parsed).value();
    auto shared = std::make_shared<Handler>(std::move(handler));
    return on_loop<void>([this, text, accelerator, shared]() -> Result<void> {
        const std::string key = accelerator.normalized();
        if (m_entries.count(key)) return make_error(kShortcutTaken);
        auto alive = m_alive;
        auto refusal = m_grabber->grab(accelerator, [this, alive, key] {
            if (*alive) press(key);
        });
        if (refusal) {
            return make_error(*refusal == KeyGrabber::Refusal::NoKeyCode ? kShortcutNoKeyCode
                                                                         : kShortcutTaken);
        }
        m_entries[key] = Entry{accelerator, text, shared};
        return {};
    });
}

Result<void> Shortcuts::unregister(const std::string& text) {
    auto parsed = parse_accelerator(text);
    if (!parsed) return {};
    const std::string key = parsed.value().normalized();
    return on_loop<void>([this, key]() -> Result<void> {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) return {};
        m_grabber->ungrab(it->second.accelerator);
        m_entries.erase(it);
        return {};
    });
}

Result<void> Shortcuts::unregister_all() {
    return on_loop<void>([this]() -> Result<void> {
        for (auto& [key, entry] : m_entries) m_grabber->ungrab(entry.accelerator);
        m_entries.clear();
        return {};
    });
}

Result<bool> Shortcuts::is_registered(const std::string& text) {
    auto parsed = parse_accelerator(text);
    if (!parsed) return false;
    const std::string key = parsed.value().normalized();
    return on_loop<bool>([this, key]() -> Result<bool> { return m_entries.count(key) > 0; });
}

bool Shortcuts::press(const std::string& normalized) {
    auto it = m_entries.find(normalized);
    if (it == m_entries.end()) return false;
    // A copy: the handler may unregister its own combination while it runs.
    auto handler = it->second.handler;
    try {
        if (*handler) (*handler)();
    } catch (const std::exception& e) {
        log::error(kTarget, "handler of " + normalized + " failed: " + e.what());
    }
    return true;
}

}  // namespace shell
