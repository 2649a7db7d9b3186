#include "shell/core/ipc.hpp"

#include <mutex>

namespace shell {

struct Responder::State {
    Sink sink;
    std::mutex mutex;
    bool done = false;

    ~State() {
        if (!done && sink) sink(Rejection{"the call was dropped without an answer"});
    }
};

Responder::Responder(Sink sink) : m_state(std::make_shared<State>()) {
    m_state->sink = std::move(sink);
}

void Responder::answer(Outcome outcome) const {
    if (!m_state) return;
    Sink sink;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->done) return;
        m_state->done = true;
        sink = m_state->sink;
    }
    if (sink) sink(std::move(outcome));
}

void Responder::resolve(json value) const {
    answer(Outcome{std::in_place_index<0>, std::move(value)});
}

void Responder::reject(std::string message) const {
    answer(Rejection{std::move(message)});
}

bool Responder::answered() const {
    if (!m_state) return true;
    std::lock_guard lock(m_state->mutex);
    return m_state->done;
}

std::optional<PluginAddress> parse_plugin_address(const std::string& cmd) {
    constexpr std::string_view prefix = "plugin:";
    if (cmd.rfind(prefix, 0) != 0) return std::nullopt;
    auto bar = cmd.find('|', prefix.size());
    if (bar == std::string::npos) return std::nullopt;
    return PluginAddress{cmd.substr(prefix.size(), bar - prefix.size()), cmd.substr(bar + 1)};
}

}  // namespace shell
