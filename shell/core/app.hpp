#pragma once
// The application model: managed values, the command handler, plugins, events and the
// platform (windows and the main loop). src/ sees the shell only through this class and the
// interfaces it hands out.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "shell/core/dispatcher.hpp"
#include "shell/core/event_park.hpp"
#include "shell/core/ipc.hpp"
#include "shell/core/window.hpp"
#include "shell/core/worker_pool.hpp"

namespace shell {

// Events the main loop reports to the run-event callback.
struct RunEvent {
    enum class Kind { Ready, CloseRequested, WindowDestroyed, ExitRequested, Exit };
    Kind kind;
    std::string window;  // for window events
    // For CloseRequested: set to true to keep the window (the callback then decides what to do).
    bool* prevent = nullptr;
};

// What the GTK backend (or a test fake) supplies.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual Dispatcher& dispatcher() = 0;
    virtual Windows& windows() = 0;
    // Runs the main loop until quit(); returns the exit code.
    virtual int run(std::function<void()> on_ready) = 0;
    virtual void quit(int code) = 0;
};

using PluginHandler = std::function<void(const std::string& op, CommandCall call)>;
using EventListener = std::function<void(const nlohmann::json& payload)>;
using RunEventHandler = std::function<void(const RunEvent&)>;

class App {
  public:
    App(std::unique_ptr<Platform> platform, std::size_t worker_threads);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- managed values: one per type ---------------------------------------------------
    template <typename T>
    void manage(std::shared_ptr<T> value) {
        std::lock_guard lock(m_managed_mutex);
        m_managed[std::type_index(typeid(T))] = std::move(value);
    }
    template <typename T>
    T& state() const {
        auto p = try_state<T>();
        if (!p) throw std::logic_error(std::string("state not managed: ") + typeid(T).name());
        return *p;
    }
    template <typename T>
    std::shared_ptr<T> try_state() const {
        std::lock_guard lock(m_managed_mutex);
        auto it = m_managed.find(std::type_index(typeid(T)));
        if (it == m_managed.end()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second);
    }

    // --- threads ------------------------------------------------------------------------
    Dispatcher& dispatcher() { return m_platform->dispatcher(); }
    WorkerPool& workers() { return *m_workers; }
    // Runs `task` on a worker; an exception is logged and the call rejected with its text.
    void spawn_call(CommandCall call, std::function<void(CommandCall&)> task);

    // --- windows (main loop only) ---------------------------------------------------------
    Windows& windows() { return m_platform->windows(); }
    Platform& platform() { return *m_platform; }

    // --- calls from pages ---------------------------------------------------------------
    void set_command_handler(CommandHandler handler);
    void register_plugin(const std::string& name, PluginHandler handler);
    // Routes one call: "plugin:NAME|op" to its plugin, anything else to the command handler.
    void handle_call(CommandCall call);

    // --- events -------------------------------------------------------------------------
    // Native listeners run on the thread that emits. Page delivery is posted to the main loop.
    void listen(const std::string& event, EventListener listener);
    void emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload);
    void emit_all(const std::string& event, const nlohmann::json& payload);
    EventPark& event_park() { return m_park; }

    // --- lifecycle ----------------------------------------------------------------------
    void set_run_event_handler(RunEventHandler handler);
    void deliver_run_event(const RunEvent& event);
    void set_error_reporter(std::function<void(const std::string&)> reporter);
    void report_error(const std::string& text);
    int run(std::function<void()> on_ready) { return m_platform->run(std::move(on_ready)); }

  private:
    void deliver_to_pages(const std::string* label, const std::string& event,
                          const nlohmann::json& payload);

    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<WorkerPool> m_workers;
    EventPark m_park;

    mutable std::mutex m_managed_mutex;
    std::map<std::type_index, std::any> m_managed;

    std::mutex m_handlers_mutex;
    CommandHandler m_command_handler;
    std::map<std::string, PluginHandler> m_plugins;
    std::map<std::string, std::vector<EventListener>> m_listeners;
    RunEventHandler m_run_event_handler;
    std::function<void(const std::string&)> m_error_reporter;
};

}  // namespace shell
