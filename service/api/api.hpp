#pragma once
// The eight paths under "/api/": the request checks, then the path's own work. Knows nothing
// of sockets, so tests drive it directly.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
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
    // True for the paths that hash or verify a password: they are run off the I/O threads.
    static bool is_costly(std::string_view target);

  private:
    struct Request {
        const CheckedRequest& checked;
        const SignedMembers& members;
        const std::optional<SessionRecord>& session;  // empty on granting paths
        std::int64_t now;
        std::string text(const std::string& key) const;
        bool has(const std::string& key) const { return members.count(key) != 0; }
    };
    using Handler = Reply (Api::*)(const Request&);
    enum class Access {
        open,       // the nonce is admitted and the session looked up before the path runs
        signed_in,  // the same, and refused before it runs when nobody is signed in
        granting,   // the path checks its members, then spend_grant does all the bookkeeping
    };
    struct Path {
        Handler handler;
        Access access;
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

    // Admits the request and counts its grant; the refusal to send when it may have none
    // (a replayed nonce, nobody signed in, a batch not this user's, the quota used up).
    std::optional<Reply> spend_grant(const Request& request);
    Json user_json(const std::string& username);
    static std::string new_token();

    // Password checks of one user name run only while the failures recorded plus the checks in
    // progress stay within the limit, so a burst of guesses cannot pass it and right passwords
    // in parallel are never counted as failures. False: the limit is reached.
    bool begin_password_check(const std::string& username, std::int64_t now);
    enum class CheckOutcome { passed, failed, unknown };  // unknown: the check itself failed
    void end_password_check(const std::string& username, CheckOutcome outcome, std::int64_t now);

    const Config& m_config;
    Store& m_store;
    Clock m_clock;
    std::mutex m_checks_mutex;
    std::condition_variable m_checks_done;
    std::map<std::string, int, std::less<>> m_checks_running;
    std::map<std::string, Path, std::less<>> m_paths;
};

}  // namespace service
