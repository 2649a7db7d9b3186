#include "shell/core/event_park.hpp"

#include <nlohmann/json.hpp>

namespace shell {

std::string EventPark::park(std::string payload) {
    std::lock_guard lock(m_mutex);
    auto id = std::to_string(m_next++);
    m_payloads.emplace(id, std::move(payload));
    return id;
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

std::string make_event_script(const std::string& event, const std::string& payload_json,
                              EventPark& park) {
    const auto name = nlohmann::json(event).dump();
    if (payload_json.size() > large_payload_bytes) {
        auto id = park.park(payload_json);
        return "window.__VOSTREL_IPC__&&window.__VOSTREL_IPC__.dispatchParked(" + name + "," +
               nlohmann::json(id).dump() + ");";
    }
    return "window.__VOSTREL_IPC__&&window.__VOSTREL_IPC__.dispatch(" + name + "," + payload_json +
           ");";
}

}  // namespace shell
