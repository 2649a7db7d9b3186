#pragma once
// Large event payloads wait here until the page fetches them from app://localhost/__event/ID,
// so a multi-megabyte screenshot never travels through a script evaluation.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace shell {

inline constexpr std::size_t large_payload_bytes = 64 * 1024;

class EventPark {
public:
    std::string park(std::string payload);
    // Each parked payload is handed out once.
    std::optional<std::string> take(const std::string& id);
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_payloads;
    std::uint64_t m_next = 1;
};

// The script that hands an event to the page's shell code. Small payloads are inlined;
// large ones are parked and fetched by the page.
std::string make_event_script(const std::string& event, const std::string& payload_json,
                              EventPark& park);

}  // namespace shell
