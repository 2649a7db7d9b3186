#include "shell/core/app.hpp"

#include <exception>

namespace shell {

App::App(std::unique_ptr<Platform> platform, std::size_t worker_threads)
    : m_platform(std::move(platform)), m_workers(std::make_unique<WorkerPool>(worker_threads)) {
    m_workers->set_error_hook([this](const std::string& text) { report_error(text); });
}

App::~App() = default;

void App::set_command_handler(CommandHandler handler) {
    std::lock_guard lock(m_handlers_mutex);
    m_command_handler = std::move(handler);
}

void App::register_plugin(const std::string& name, PluginHandler handler) {
    std::lock_guard lock(m_handlers_mutex);
    m_plugins[name] = std::move(handler);
}

void App::handle_call(CommandCall call) {
    if (auto address = parse_plugin_address(call.cmd)) {
        PluginHandler plugin;
        {
            std::lock_guard lock(m_handlers_mutex);
            auto it = m_plugins.find(address->plugin);
            if (it != m_plugins.end()) plugin = it->second;
        }
        if (!plugin) {
            call.responder.reject("plugin " + address->plugin + " not found");
            return;
        }
        auto responder = call.responder;
        try {
            plugin(address->op, std::move(call));
        } catch (const std::exception& e) {
            report_error(std::string("plugin ") + address->plugin + "|" + address->op + ": " +
                         e.what());
            // The page hears why; if the plugin had already answered, its answer stands.
            responder.reject(e.what());
        }
        return;
    }
    CommandHandler handler;
    {
        std::lock_guard lock(m_handlers_mutex);
        handler = m_command_handler;
    }
    if (!handler) {
        call.responder.reject("command " + call.cmd + " not found");
        return;
    }
    auto responder = call.responder;
    try {
        handler(std::move(call));
    } catch (const std::exception& e) {
        report_error(e.what());
        responder.reject(e.what());
    }
}

void App::spawn_call(CommandCall call, std::function<void(CommandCall&)> task) {
    m_workers->submit([this, call = std::move(call), task = std::move(task)]() mutable {
        try {
            task(call);
        } catch (const std::exception& e) {
            report_error("command " + call.cmd + " failed: " + e.what());
            call.responder.reject(e.what());
        } catch (...) {
            report_error("command " + call.cmd + " failed");
            call.responder.reject("command " + call.cmd + " failed");
        }
    });
}

void App::listen(const std::string& event, EventListener listener) {
    std::lock_guard lock(m_handlers_mutex);
    m_listeners[event].push_back(std::move(listener));
}

void App::emit_to(const std::string& label, const std::string& event,
                  const nlohmann::json& payload) {
    deliver_to_pages(&label, event, payload);
}

void App::emit_all(const std::string& event, const nlohmann::json& payload) {
    std::vector<EventListener> listeners;
    {
        std::lock_guard lock(m_handlers_mutex);
        auto it = m_listeners.find(event);
        if (it != m_listeners.end()) listeners = it->second;
    }
    for (auto& listener : listeners) {
        try {
            listener(payload);
        } catch (const std::exception& e) {
            report_error("listener of " + event + ": " + e.what());
        }
    }
    deliver_to_pages(nullptr, event, payload);
}

void App::deliver_to_pages(const std::string* label, const std::string& event,
                           const nlohmann::json& payload) {
    // One script for every window: the payload is written once and no window copies it.
    auto script = std::make_shared<const std::string>(make_event_script(event, payload));
    std::optional<std::string> target;
    if (label) target = *label;
    dispatcher().post([this, target, script = std::move(script)] {
        for (Window* w : windows().all()) {
            if (target && w->label() != *target) continue;
            w->evaluate_script(*script);
        }
    });
}

void App::set_run_event_handler(RunEventHandler handler) {
    m_run_event_handler = std::move(handler);
}

void App::deliver_run_event(const RunEvent& event) {
    if (m_run_event_handler) m_run_event_handler(event);
}

void App::set_error_reporter(std::function<void(const std::string&)> reporter) {
    std::lock_guard lock(m_handlers_mutex);
    m_error_reporter = std::move(reporter);
}

void App::report_error(const std::string& text) {
    std::function<void(const std::string&)> reporter;
    {
        std::lock_guard lock(m_handlers_mutex);
        reporter = m_error_reporter;
    }
    if (reporter) reporter(text);
}

}  // namespace shell
