#pragma once
// The one road from any thread to the GTK main loop. Everything that touches a window, a web
// view, the tray or a key grab hops through here; code that runs on the loop may call directly.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace shell {

class Dispatcher {
  public:
    virtual ~Dispatcher() = default;

    // Runs `task` on the main loop; returns at once.
    virtual void post(std::function<void()> task) = 0;
    virtual bool on_main_thread() const = 0;

    // Runs `fn` on the main loop and waits for its result. Called on the main loop itself it
    // runs inline. Throws std::runtime_error when the loop does not answer within `timeout`.
    template <typename F>
    auto post_and_wait(F fn, std::chrono::milliseconds timeout = std::chrono::seconds(10))
        -> decltype(fn()) {
        using R = decltype(fn());
        if (on_main_thread()) return fn();
        auto promise = std::make_shared<std::promise<R>>();
        auto future = promise->get_future();
        post([promise, fn = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    fn();
                    promise->set_value();
                } else {
                    promise->set_value(fn());
                }
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
        if (future.wait_for(timeout) != std::future_status::ready)
            throw std::runtime_error("the event loop did not answer in time");
        return future.get();
    }
};

}  // namespace shell
