#pragma once
// The eight paths under "/api/": the request checks, then the path's own work. Knows nothing
// of sockets, so tests drive it directly.
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "api/reply.hpp"
#include "api/request_checks.hpp"
#include "core/clock.hpp"
#include "core/config.hpp"
#include "store/store.hpp"

namespace service {

constexpr std::int64_t k_login_window = 15 * 60;
constexpr std::int64_t k_login_failures_allowed = 5;
// After a launch hands out a fresh token the old one keeps working this long, so requests
// already on their way with it do not log the user out.
constexpr std::int64_t k_rotated_token_grace = 120;

class Api {
  public:
    Api(const Config& config, Store& store, Clock clock = system_seconds);

    // Answers one request; never throws.
    Reply handle(std::string_view method, std::string_view target, std::string_view body);

  private:
    struct Request {
        const SignedMembers& members;
        const std::optional<SessionRecord>& session;
        std::int64_t now;
        std::string text(const std::string& key) const;
        bool has(const std::string& key) const { return members.count(key) != 0; }
    };
    using Handler = Reply (Api::*)(const Request&);
    struct Path {
        Handler handler;
        bool needs_session;  // the sign paths: refused before they run when nobody is signed in
    };

    Reply dispatch(const Path& path, std::string_view body);

    Reply user_login(const Request& request);
    Reply user_logout(const Request& request);
    Reply user_launch(const Request& request);
    Reply user_check(const Request& request);
    Reply sign_text(const Request& request);
    Reply sign_table(const Request& request);
    Reply sign_latex(const Request& request);
    Reply sign_batch_new(const Request& request);

    // The refusal to send when no grant may be given: past the quota, or (for spend_grant)
    // inside a batch that is not this user's.
    std::optional<Reply> take_grant(const std::string& username, std::int64_t now);
    std::optional<Reply> spend_grant(const Request& request, const std::string& username);
    Json user_json(const std::string& username);
    std::string new_session(const std::string& username, std::int64_t now);
    void prune_now_and_then(std::int64_t now);

    const Config& m_config;
    Store& m_store;
    Clock m_clock;
    std::map<std::string, Path, std::less<>> m_paths;
    std::atomic<std::int64_t> m_last_prune{0};
};

}  // namespace service
