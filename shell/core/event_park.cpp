#include "shell/core/event_park.hpp"

#include <nlohmann/json.hpp>

#include "shell/core/json_fast.hpp"

namespace shell {
namespace {

constexpr std::string_view tail = "]);";

std::string event_script_head(const std::string& event) {
    return "window.__VOSTREL_IPC__.deliverEvent([" + nlohmann::json(event).dump() + ",";
}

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

std::string make_event_script(const std::string& event, const nlohmann::json& payload) {
    // JSON texts are JavaScript expressions, so the payload goes in as it is.
    std::string script = event_script_head(event);
    json_fast::dump_to(script, payload);
    script += tail;
    return script;
}

AnswerScript::AnswerScript(std::string id) : m_id(std::move(id)) {
    m_text = "window.__VOSTREL_IPC__.deliverAnswer([" + nlohmann::json(m_id).dump() + ",";
    m_prefix = m_text.size();
}

std::size_t AnswerScript::reply_size() const {
    return m_text.size() - m_prefix - (m_sealed ? tail.size() : 0);
}

std::string AnswerScript::take_reply() {
    std::string reply = reply_text();
    m_text.clear();
    m_prefix = 0;
    m_sealed = false;
    return reply;
}

void AnswerScript::seal() {
    if (m_sealed) return;
    m_text += tail;
    m_sealed = true;
}

std::string AnswerScript::reply_text() const {
    return m_text.substr(m_prefix, reply_size());
}

}  // namespace shell
