#pragma once
// The native-to-page roads for large texts. Events and large answers go in by a script
// evaluation, payload inline: for every size we measured that is faster than a fetch from the
// scheme, which WebKit streams in 8 KiB pieces. Texts that must wait for the page (an answer
// whose script could not run) wait here until it fetches them from app://localhost/__event/ID.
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

// The script that hands an event to the page's shell code.
std::string make_event_script(const std::string& event, const std::string& payload_json);

// The script that hands a large reply text ({"ok": ...} or {"err": ...}) to the page ahead of
// the short reply {"parked": ID} that names it; the reply text can be had back from it.
class AnswerScript {
  public:
    AnswerScript(const std::string& id, const std::string& reply_text);
    const std::string& script() const { return m_script; }
    std::string reply_text() const;

  private:
    std::string m_script;
    std::size_t m_prefix = 0;
};

}  // namespace shell
