#include "store/store.hpp"

namespace service {

bool Store::add_user(const UserRecord& user, std::int64_t now) {
    bool added = false;
    m_db.transaction([&](Database& txn) {
        added = !txn.run(
                        "INSERT INTO users (username, password_hash, nickname, avatars, disabled, "
                        "created_at) VALUES ($1, $2, $3, $4, 0, $5) "
                        "ON CONFLICT (username) DO NOTHING RETURNING username",
                        {user.username, user.password_hash, user.nickname, user.avatars, now})
                     .empty();
    });
    return added;
}

std::optional<UserRecord> Store::find_user(const std::string& username) {
    const auto rows = m_db.run(
        "SELECT username, password_hash, nickname, avatars, disabled FROM users "
        "WHERE username = $1",
        {username});
    if (rows.empty()) return std::nullopt;
    const auto& row = rows.front();
    return UserRecord{row[0].value_or(""), row[1].value_or(""), row[2].value_or(""),
                      row[3].value_or("[]"), to_int(row[4]) != 0};
}

bool Store::set_password(const std::string& username, const std::string& password_hash) {
    bool found = false;
    m_db.transaction([&](Database& txn) {
        found = !txn.run(
                        "UPDATE users SET password_hash = $2 WHERE username = $1 "
                        "RETURNING username",
                        {username, password_hash})
                     .empty();
        // A new password is how a stolen account is taken back: the sessions logged in with
        // the old one must not outlive it.
        txn.run("DELETE FROM sessions WHERE username = $1", {username});
    });
    return found;
}

bool Store::disable_user(const std::string& username) {
    bool found = false;
    m_db.transaction([&](Database& txn) {
        found = !txn.run("UPDATE users SET disabled = 1 WHERE username = $1 RETURNING username",
                         {username})
                     .empty();
        txn.run("DELETE FROM sessions WHERE username = $1", {username});
    });
    return found;
}

void Store::record_failure(const std::string& attempt_id, const std::string& username,
                           std::int64_t now) {
    m_db.run("INSERT INTO login_attempts (attempt_id, username, at) VALUES ($1, $2, $3)",
             {attempt_id, username, now});
}

std::int64_t Store::recent_failures(const std::string& username, std::int64_t since) {
    const auto rows = m_db.run(
        "SELECT COUNT(*) FROM login_attempts WHERE username = $1 AND at > $2", {username, since});
    return to_int(rows.at(0).at(0));
}

void Store::clear_attempts(const std::string& username) {
    m_db.run("DELETE FROM login_attempts WHERE username = $1", {username});
}

namespace {
void insert_session(Database& txn, const std::string& token_hash, const SessionRecord& session,
                    std::int64_t now) {
    txn.run(
        "INSERT INTO sessions (token_hash, username, created_at, expires_at, device_id) "
        "VALUES ($1, $2, $3, $4, $5)",
        {token_hash, session.username, now, session.expires_at, session.device_id});
}
}  // namespace

void Store::create_session(const std::string& token_hash, const SessionRecord& session,
                           std::int64_t now) {
    m_db.transaction([&](Database& txn) { insert_session(txn, token_hash, session, now); });
}

bool Store::open_device_session(const std::string& token_hash, const SessionRecord& session,
                                std::int64_t now, std::int64_t max_devices) {
    bool opened = false;
    m_db.transaction([&](Database& txn) {
        // Locks the user's row until commit (SQLite's writer lock already covers it), so the
        // count below sees every login of this user that committed before.
        txn.run("UPDATE users SET disabled = disabled WHERE username = $1", {session.username});
        if (max_devices > 0) {
            const auto others = txn.run(
                "SELECT COUNT(DISTINCT device_id) FROM sessions "
                "WHERE username = $1 AND expires_at > $2 AND device_id <> $3",
                {session.username, now, session.device_id});
            if (to_int(others.at(0).at(0)) >= max_devices) return;
        }
        txn.run("DELETE FROM sessions WHERE username = $1 AND device_id = $2",
                {session.username, session.device_id});
        insert_session(txn, token_hash, session, now);
        opened = true;
    });
    return opened;
}

void Store::end_session(const std::string& token_hash) {
    m_db.transaction([&](Database& txn) {
        txn.run("DELETE FROM sessions WHERE token_hash = $1", {token_hash});
    });
}

void Store::expire_session_by(const std::string& token_hash, std::int64_t expires_at) {
    m_db.run("UPDATE sessions SET expires_at = $2 WHERE token_hash = $1 AND expires_at > $2",
             {token_hash, expires_at});
}

Store::Admission Store::admit(const std::string& nonce, std::int64_t expires_at,
                              const std::string& token_hash, std::int64_t now) {
    static constexpr std::string_view live_session =
        "SELECT s.username, s.expires_at, s.device_id FROM sessions s "
        "JOIN users u ON u.username = s.username "
        "WHERE s.token_hash = $1 AND s.expires_at > $2 AND u.disabled = 0";
    Admission admission;
    SqlRows rows;
    if (m_db.backend() == "postgresql") {
        // One statement saves a round trip on the busiest road of the service.
        rows = m_db.run(
            "INSERT INTO nonces (nonce, expires_at) VALUES ($1, $2) ON CONFLICT (nonce) DO NOTHING "
            "RETURNING (SELECT s.username FROM sessions s JOIN users u ON u.username = s.username "
            "WHERE s.token_hash = $3 AND s.expires_at > $4 AND u.disabled = 0), "
            "(SELECT s.expires_at FROM sessions s WHERE s.token_hash = $3), "
            "(SELECT s.device_id FROM sessions s WHERE s.token_hash = $3)",
            {nonce, expires_at, token_hash, now});
        if (rows.empty()) return admission;
        if (!rows[0][0]) rows.clear();
    } else {
        // SQLite runs in this process: two statements in one transaction cost no round trip.
        m_db.transaction([&](Database& txn) {
            if (txn.run("INSERT INTO nonces (nonce, expires_at) VALUES ($1, $2) "
                        "ON CONFLICT (nonce) DO NOTHING RETURNING 1",
                        {nonce, expires_at})
                    .empty()) {
                return;
            }
            admission.admitted = true;
            rows = txn.run(live_session, {token_hash, now});
        });
        if (!admission.admitted) return admission;
    }
    admission.admitted = true;
    if (!rows.empty()) {
        admission.session =
            SessionRecord{rows[0][0].value_or(""), to_int(rows[0][1]), rows[0][2].value_or("")};
    }
    return admission;
}

void Store::prune(std::int64_t now, std::int64_t attempt_window_seconds) {
    // In chunks: a busy service has hundreds of thousands of expired nonces at a time, and one
    // statement deleting them all would hold every write of the service (on SQLite) meanwhile.
    constexpr std::size_t chunk = 1000;
    const auto in_chunks = [&](std::string_view sql, std::int64_t bound) {
        while (m_db.run(sql, {bound}).size() >= chunk) {
        }
    };
    in_chunks(
        "DELETE FROM nonces WHERE nonce IN "
        "(SELECT nonce FROM nonces WHERE expires_at < $1 LIMIT 1000) RETURNING 1",
        now);
    in_chunks(
        "DELETE FROM login_attempts WHERE attempt_id IN "
        "(SELECT attempt_id FROM login_attempts WHERE at <= $1 LIMIT 1000) RETURNING 1",
        now - attempt_window_seconds);
    in_chunks(
        "DELETE FROM sessions WHERE token_hash IN "
        "(SELECT token_hash FROM sessions WHERE expires_at <= $1 LIMIT 1000) RETURNING 1",
        now);
}

Store::GrantAdmission Store::admit_grant(const std::string& nonce, std::int64_t expires_at,
                                         const std::string& token_hash, std::int64_t now,
                                         const std::string& day, std::int64_t limit,
                                         const std::string& batch_id) {
    GrantAdmission result;
    if (m_db.backend() == "postgresql") {
        // Data-modifying WITH clauses are PostgreSQL's; each step reads the one before, so the
        // order of the checks is the same as on SQLite below.
        const auto rows = m_db.run(
            "WITH fresh AS (INSERT INTO nonces (nonce, expires_at) VALUES ($1, $2) "
            "ON CONFLICT (nonce) DO NOTHING RETURNING nonce), "
            "who AS (SELECT s.username FROM sessions s JOIN users u ON u.username = s.username "
            "WHERE s.token_hash = $3 AND s.expires_at > $4 AND u.disabled = 0 "
            "AND EXISTS (SELECT 1 FROM fresh)), "
            "allowed AS (SELECT who.username FROM who WHERE $7 = '' OR EXISTS (SELECT 1 FROM "
            "batches b WHERE b.batch_id = $7 AND b.username = who.username)), "
            "spent AS (INSERT INTO grant_usage (username, day, used) "
            "SELECT allowed.username, $5, 1 FROM allowed "
            "ON CONFLICT (username, day) DO UPDATE SET used = grant_usage.used + 1 "
            "WHERE $6 = 0 OR grant_usage.used < $6 RETURNING used) "
            "SELECT (SELECT COUNT(*) FROM fresh), (SELECT COUNT(*) FROM who), "
            "(SELECT COUNT(*) FROM allowed), (SELECT COUNT(*) FROM spent)",
            {nonce, expires_at, token_hash, now, day, limit, batch_id});
        const auto& row = rows.at(0);
        result.admitted = to_int(row.at(0)) > 0;
        result.signed_in = to_int(row.at(1)) > 0;
        result.batch_ok = to_int(row.at(2)) > 0;
        result.granted = to_int(row.at(3)) > 0;
        return result;
    }
    m_db.transaction([&](Database& txn) {
        Store inner(txn);
        const auto admission = inner.admit(nonce, expires_at, token_hash, now);
        result.admitted = admission.admitted;
        result.signed_in = admission.session.has_value();
        if (!result.signed_in) return;
        const std::string& username = admission.session->username;
        if (!batch_id.empty()) {
            const auto owner = inner.batch_owner(batch_id);
            if (!owner || *owner != username) return;
        }
        result.batch_ok = true;
        result.granted = inner.take_grant(username, day, limit);
    });
    return result;
}

std::int64_t Store::used_on(const std::string& username, const std::string& day) {
    const auto rows =
        m_db.run("SELECT used FROM grant_usage WHERE username = $1 AND day = $2", {username, day});
    return rows.empty() ? 0 : to_int(rows[0][0]);
}

bool Store::take_grant(const std::string& username, const std::string& day, std::int64_t limit) {
    // One statement, so two instances counting at once cannot both take the last grant.
    const auto rows = m_db.run(
        "INSERT INTO grant_usage (username, day, used) VALUES ($1, $2, 1) "
        "ON CONFLICT (username, day) DO UPDATE SET used = grant_usage.used + 1 "
        "WHERE $3 = 0 OR grant_usage.used < $3 RETURNING used",
        {username, day, limit});
    return !rows.empty() && (limit == 0 || to_int(rows[0][0]) <= limit);
}

bool Store::add_batch(const std::string& batch_id, const std::string& username, std::int64_t count,
                      const std::string& batch_nonce, std::int64_t now) {
    m_db.run(
        "INSERT INTO batches (batch_id, username, batch_count, batch_nonce, created_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (batch_id) DO NOTHING",
        {batch_id, username, count, batch_nonce, now});
    const auto owner = batch_owner(batch_id);
    return owner && *owner == username;
}

std::optional<std::string> Store::batch_owner(const std::string& batch_id) {
    const auto rows = m_db.run("SELECT username FROM batches WHERE batch_id = $1", {batch_id});
    if (rows.empty()) return std::nullopt;
    return rows[0][0];
}

}  // namespace service
