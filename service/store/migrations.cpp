#include "store/migrations.hpp"

#include <array>
#include <ctime>
#include <string_view>

namespace service {

namespace {
// Each step is applied once, in order, and never edited after release: a change is a new step.
// Only types both databases share: TEXT, INTEGER, BIGINT.
constexpr std::array<std::string_view, 11> k_steps = {
    R"(CREATE TABLE users (
        username TEXT PRIMARY KEY,
        password_hash TEXT NOT NULL,
        nickname TEXT NOT NULL,
        avatars TEXT NOT NULL DEFAULT '[]',
        disabled INTEGER NOT NULL DEFAULT 0,
        created_at BIGINT NOT NULL))",
    R"(CREATE TABLE sessions (
        token_hash TEXT PRIMARY KEY,
        username TEXT NOT NULL REFERENCES users (username),
        created_at BIGINT NOT NULL,
        expires_at BIGINT NOT NULL))",
    R"(CREATE INDEX sessions_by_user ON sessions (username))",
    R"(CREATE TABLE login_attempts (
        attempt_id TEXT PRIMARY KEY,
        username TEXT NOT NULL,
        at BIGINT NOT NULL))",
    R"(CREATE INDEX login_attempts_by_user ON login_attempts (username, at))",
    R"(CREATE TABLE nonces (
        nonce TEXT PRIMARY KEY,
        expires_at BIGINT NOT NULL))",
    R"(CREATE INDEX nonces_by_expiry ON nonces (expires_at))",
    R"(CREATE TABLE grant_usage (
        username TEXT NOT NULL,
        day TEXT NOT NULL,
        used BIGINT NOT NULL,
        PRIMARY KEY (username, day)))",
    R"(CREATE TABLE batches (
        batch_id TEXT PRIMARY KEY,
        username TEXT NOT NULL,
        batch_count BIGINT NOT NULL,
        batch_nonce TEXT NOT NULL,
        created_at BIGINT NOT NULL))",
    R"(CREATE INDEX sessions_by_expiry ON sessions (expires_at))",
    R"(ALTER TABLE sessions ADD COLUMN device_id TEXT NOT NULL DEFAULT '')",
};
}  // namespace

int schema_version() {
    return static_cast<int>(k_steps.size());
}

void migrate(Database& db) {
    db.transaction(
        [](Database& txn) {
            txn.run(
                "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                "applied_at BIGINT NOT NULL)");
            const auto rows = txn.run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            const int current = static_cast<int>(to_int(rows.at(0).at(0)));
            for (int step = current; step < schema_version(); ++step) {
                txn.run(k_steps[static_cast<std::size_t>(step)]);
                txn.run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                        {std::int64_t{step + 1}, static_cast<std::int64_t>(std::time(nullptr))});
            }
        },
        true);
}

}  // namespace service
