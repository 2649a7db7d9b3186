// SQLite backend: one connection in WAL mode behind a mutex. SQLite serialises writers anyway,
// and one connection keeps a transaction and the statements inside it on the same handle.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

#include "store/database.hpp"

namespace service {

namespace {

class SqliteDatabase;

// The view of the database a transaction body sees: the same connection, lock already held.
class SqliteTransaction final : public Database {
  public:
    explicit SqliteTransaction(SqliteDatabase& owner) : m_owner(owner) {}
    SqlRows run(std::string_view sql, const std::vector<SqlValue>& params) override;
    void transaction(const std::function<void(Database&)>& work, bool) override { work(*this); }
    std::string_view backend() const override { return "sqlite"; }

  private:
    SqliteDatabase& m_owner;
};

class SqliteDatabase final : public Database {
  public:
    explicit SqliteDatabase(const std::string& path) {
        if (const auto folder = std::filesystem::path(path).parent_path(); !folder.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
        }
        if (sqlite3_open_v2(path.c_str(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open SQLite database: " + message);
        }
        // Other processes (the user command, a second instance) may write at the same time.
        sqlite3_busy_timeout(m_db, 5000);
        exec_plain("PRAGMA journal_mode=WAL");
        exec_plain("PRAGMA synchronous=NORMAL");
        exec_plain("PRAGMA foreign_keys=ON");
    }

    ~SqliteDatabase() override {
        for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
        sqlite3_close(m_db);
    }

    SqlRows run(std::string_view sql, const std::vector<SqlValue>& params) override {
        std::lock_guard lock(m_mutex);
        return run_locked(sql, params);
    }

    void transaction(const std::function<void(Database&)>& work, bool exclusive) override {
        std::lock_guard lock(m_mutex);
        exec_plain(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
        try {
            SqliteTransaction inner(*this);
            work(inner);
            exec_plain("COMMIT");
        } catch (...) {
            // A failed rollback leaves nothing more to undo; the original error is what matters.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::string_view backend() const override { return "sqlite"; }

    SqlRows run_locked(std::string_view sql, const std::vector<SqlValue>& params) {
        sqlite3_stmt* statement = prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(statement, name.c_str());
            if (index == 0) continue;
            int rc = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(statement, index, *number);
            } else {
                const auto& text = std::get<std::string>(params[i]);
                rc = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) fail("bind");
        }
        SqlRows rows;
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                sqlite3_reset(statement);
                fail("step");
            }
            SqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    const auto* text = sqlite3_column_text(statement, c);
                    row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                 sqlite3_column_bytes(statement, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(statement);
        return rows;
    }

  private:
    sqlite3_stmt* prepared(std::string_view sql) {
        const std::string key(sql);
        if (auto found = m_statements.find(key); found != m_statements.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, key.c_str(), static_cast<int>(key.size()), &statement,
                               nullptr) != SQLITE_OK) {
            fail("prepare");
        }
        m_statements.emplace(key, statement);
        return statement;
    }

    void exec_plain(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(std::string("SQLite: ") + message);
        }
    }

    [[noreturn]] void fail(const char* step) {
        throw std::runtime_error(std::string("SQLite ") + step + ": " + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db = nullptr;
    std::mutex m_mutex;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

SqlRows SqliteTransaction::run(std::string_view sql, const std::vector<SqlValue>& params) {
    return m_owner.run_locked(sql, params);
}

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace service
