#pragma once
// What the service keeps: users, sessions, login attempts, seen nonces, grant usage per day and
// registered batches. Every operation is one or a few statements with bound parameters, written
// so that several instances sharing one database stay consistent.
#include <cstdint>
#include <optional>
#include <string>

#include "store/database.hpp"

namespace service {

struct UserRecord {
    std::string username;
    std::string password_hash;
    std::string nickname;
    std::string avatars;  // JSON array text
    bool disabled = false;
};

struct SessionRecord {
    std::string username;
    std::int64_t expires_at = 0;
    std::string device_id;  // the device that logged in; empty for sessions from before devices
};

class Store {
  public:
    explicit Store(Database& db) : m_db(db) {}

    Database& database() { return m_db; }

    // Users.
    bool add_user(const UserRecord& user, std::int64_t now);
    std::optional<UserRecord> find_user(const std::string& username);
    // Also ends every session of the user.
    bool set_password(const std::string& username, const std::string& password_hash);
    // Disables the user and ends every session of theirs.
    bool disable_user(const std::string& username);

    // Failed logins: one row per failed password check.
    void record_failure(const std::string& attempt_id, const std::string& username,
                        std::int64_t now);
    std::int64_t recent_failures(const std::string& username, std::int64_t since);
    void clear_attempts(const std::string& username);

    // Sessions, keyed by the SHA-256 of their token.
    void create_session(const std::string& token_hash, const SessionRecord& session,
                        std::int64_t now);
    // A login's session: replaces every session `session.device_id` holds for that user, and is
    // refused (nothing written) when other devices already hold live sessions of that user
    // `max_devices` times over (0: no limit). Logins of one user take turns, so two devices
    // logging in at once cannot both take the last place.
    bool open_device_session(const std::string& token_hash, const SessionRecord& session,
                             std::int64_t now, std::int64_t max_devices);
    void end_session(const std::string& token_hash);
    // Moves a session's expiry earlier (never later).
    void expire_session_by(const std::string& token_hash, std::int64_t expires_at);

    // Remembers a request's nonce and, in the same round trip, looks up the live session (of an
    // enabled user) its token names. Not admitted when the nonce was seen and has not expired.
    struct Admission {
        bool admitted = false;
        std::optional<SessionRecord> session;
    };
    Admission admit(const std::string& nonce, std::int64_t expires_at,
                    const std::string& token_hash, std::int64_t now);
    void prune(std::int64_t now, std::int64_t attempt_window_seconds);

    // The whole bookkeeping of one grant request: admit its nonce, find its session, check its
    // batch (when `batch_id` is not empty) and count the grant against `limit` for `day`; each
    // step only when the one before passed. One statement on PostgreSQL, one transaction on
    // SQLite: this is the road almost every request of a busy service takes.
    struct GrantAdmission {
        bool admitted = false;   // the nonce was fresh
        bool signed_in = false;  // the token names a live session of an enabled user
        bool batch_ok = false;   // no batch named, or one of this user's
        bool granted = false;    // counted within the limit
    };
    GrantAdmission admit_grant(const std::string& nonce, std::int64_t expires_at,
                               const std::string& token_hash, std::int64_t now,
                               const std::string& day, std::int64_t limit,
                               const std::string& batch_id);

    // Grant usage of one user on one day.
    std::int64_t used_on(const std::string& username, const std::string& day);
    // Counts one grant unless that would pass `limit` (0: no limit). False when refused.
    bool take_grant(const std::string& username, const std::string& day, std::int64_t limit);

    // Batches. False when the id is already registered by another user.
    bool add_batch(const std::string& batch_id, const std::string& username, std::int64_t count,
                   const std::string& batch_nonce, std::int64_t now);
    std::optional<std::string> batch_owner(const std::string& batch_id);

  private:
    Database& m_db;
};

}  // namespace service
