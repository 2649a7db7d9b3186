#pragma once
// What a page's call looks like once it reaches native code, and how it is answered.
#include <atomic>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace shell {

using json = nlohmann::json;

// A call's outcome: a JSON value that resolves the page's promise, or a text that rejects it.
struct Rejection {
    std::string message;
};
using Outcome = std::variant<json, Rejection>;

// Answers one call exactly once. Copies share the same call; the first answer wins and later
// ones are dropped. A call whose every copy is dropped unanswered is rejected, so no promise
// in a page is ever left pending.
class Responder {
  public:
    using Sink = std::function<void(Outcome)>;

    Responder() = default;
    explicit Responder(Sink sink);

    void resolve(json value) const;
    void reject(std::string message) const;
    void answer(Outcome outcome) const;
    bool answered() const;

  private:
    struct State;
    std::shared_ptr<State> m_state;
};

struct CommandCall {
    std::string cmd;
    json args;           // as the page sent it; as a rule an object of named arguments
    std::string window;  // label of the calling window
    Responder responder;
};

using CommandHandler = std::function<void(CommandCall)>;

// "plugin:NAME|op" → {NAME, op}; anything else → nullopt.
struct PluginAddress {
    std::string plugin;
    std::string op;
};
std::optional<PluginAddress> parse_plugin_address(const std::string& cmd);

}  // namespace shell
