#include "shell/core/event_park.hpp"

#include <nlohmann/json.hpp>

namespace shell {
namespace {

constexpr const char* suffix = ");";

}  // namespace

std::string EventPark::park(std::string payload) {
    auto id = next_id();
    put(id, std::move(payload));
    return id;
}

std::string EventPark::next_id() {
    std::lock_guard lock(m_mutex);
    return std::to_string(m_next++);
}

void EventPark::put(const std::string& id, std::string payload) {
    std::lock_guard lock(m_mutex);
    m_payloads[id] = std::move(payload);
}

std::optional<std::string> EventPark::take(const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto it = m_payloads.find(id);
    if (it == m_payloads.end()) return std::nullopt;
    auto payload = std::move(it->second);
    m_payloads.erase(it);
    return payload;
}

std::size_t EventPark::size() const {
    std::lock_guard lock(m_mutex);
    return m_payloads.size();
}

std::string make_event_script(const std::string& event, const std::string& payload_json) {
    // JSON texts are JavaScript expressions, so the payload goes in as it is.
    const std::string head = "window.__VOSTREL_IPC__&&window.__VOSTREL_IPC__.dispatch(" +
                             nlohmann::json(event).dump() + ",";
    std::string script;
    script.reserve(head.size() + payload_json.size() + 2);
    script += head;
    script += payload_json;
    script += suffix;
    return script;
}

AnswerScript::AnswerScript(const std::string& id, const std::string& reply_text) {
    const std::string head =
        "window.__VOSTREL_IPC__&&window.__VOSTREL_IPC__.deliver(" + nlohmann::json(id).dump() + ",";
    m_prefix = head.size();
    m_script.reserve(head.size() + reply_text.size() + 2);
    m_script += head;
    m_script += reply_text;
    m_script += suffix;
}

std::string AnswerScript::reply_text() const {
    return m_script.substr(m_prefix,
                           m_script.size() - m_prefix - std::char_traits<char>::length(suffix));
}

}  // namespace shell
