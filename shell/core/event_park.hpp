#pragma once
// The native-to-page roads for large texts. Events and large answers go in by a script
// evaluation, payload inline: for every size we measured that is faster than a fetch from the
// scheme, which WebKit streams in 8 KiB pieces. Texts that must wait for the page (an answer
// whose script could not run) wait here until it fetches them from app://localhost/__event/ID.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace shell {

inline constexpr std::size_t large_payload_bytes = 64 * 1024;

class EventPark {
  public:
    std::string park(std::string payload);
    // An id for a text that may be parked later under it (see put()).
    std::string next_id();
    void put(const std::string& id, std::string payload);
    // Each parked payload is handed out once.
    std::optional<std::string> take(const std::string& id);
    std::size_t size() const;

  private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_payloads;
    std::uint64_t m_next = 1;
};

// The script that hands an event to the page's shell code. Like the answer script it is a
// single call with one JSON argument, a form WebKit's script engine reads with its JSON parser
// instead of its full one: several times faster for megabytes.
std::string make_event_script(const std::string& event, const nlohmann::json& payload);

// A reply text ({"ok": ...} or {"err": ...}) written straight after the head of the script that
// hands it to the page ahead of the short reply {"parked": ID} that names it. A small reply
// drops the head, a large one gets the tail: neither is copied.
class AnswerScript {
  public:
    explicit AnswerScript(std::string id);
    const std::string& id() const { return m_id; }
    // The reply text goes on the end of this.
    std::string& text() { return m_text; }
    std::size_t reply_size() const;
    // The reply alone; the script is gone.
    std::string take_reply();
    // Completes the script.
    void seal();
    const std::string& script() const { return m_text; }
    std::string reply_text() const;

  private:
    std::string m_id;
    std::string m_text;
    std::size_t m_prefix = 0;
    bool m_sealed = false;
};

}  // namespace shell
