// SQLite backend: one connection in WAL mode. SQLite serialises writers anyway, and one
// connection keeps a transaction and the statements inside it on the same handle.
//
// Nearly every request writes (its nonce), and a commit costs far more than the statement: the
// WAL append, the file locks, the index updates. So statements and transactions that arrive
// while another group runs wait and then commit together in one transaction (group commit),
// each inside a savepoint of its own, so one that fails undoes only itself. Nobody is answered
// before the commit that holds their work, so what a crash of the process may lose is unchanged:
// nothing acknowledged. Checkpoints run on a connection of their own, so no request waits for
// one.
#include <sqlite3.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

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
    std::int64_t clock_seconds() override;

  private:
    SqliteDatabase& m_owner;
};

// The kernel's real-time clock, asked directly: a library that shifts this process's time (as
// tests do to play an instance with a wrong clock) shifts the libc calls, not the system call.
std::int64_t kernel_seconds() {
    timespec now{};
    if (syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) != 0) clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec);
}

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
        // 64 MiB: the nonce index stays in memory. No memory-mapped I/O: page faults on the
        // map would take the memory-map lock every thread's allocations need.
        exec_plain("PRAGMA cache_size=-65536");
        if (path != ":memory:" && !path.empty()) {
            exec_plain("PRAGMA wal_autocheckpoint=0");
            m_checkpoints =
                std::jthread([this, path](std::stop_token stop) { checkpoint(path, stop); });
        }
    }

    ~SqliteDatabase() override {
        if (m_checkpoints.joinable()) {
            m_checkpoints.request_stop();
            m_checkpoint_wake.notify_all();
            m_checkpoints.join();
        }
        for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
        sqlite3_close(m_db);  // the last connection to close checkpoints what is left
    }

    SqlRows run(std::string_view sql, const std::vector<SqlValue>& params) override {
        Job job;
        job.sql = sql;
        job.params = &params;
        submit(job);
        return std::move(job.rows);
    }

    void transaction(const std::function<void(Database&)>& work, bool exclusive) override {
        if (exclusive) {
            std::lock_guard lock(m_mutex);
            exec_plain("BEGIN EXCLUSIVE");
            try {
                SqliteTransaction inner(*this);
                work(inner);
                exec_plain("COMMIT");
            } catch (...) {
                // A failed rollback leaves nothing to undo; the original error is what matters.
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
            return;
        }
        Job job;
        job.work = &work;
        submit(job);
    }

    std::string_view backend() const override { return "sqlite"; }
    std::int64_t clock_seconds() override { return kernel_seconds(); }

    SqlRows run_locked(std::string_view sql, const std::vector<SqlValue>& params) {
        sqlite3_stmt* statement = prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "$%zu", i + 1);
            const int index = sqlite3_bind_parameter_index(statement, name);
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
    // One statement (sql and params) or one transaction body (work), and what became of it.
    struct Job {
        std::string_view sql;
        const std::vector<SqlValue>* params = nullptr;
        const std::function<void(Database&)>* work = nullptr;
        SqlRows rows;
        std::exception_ptr error;
        bool done = false;
        // Set under `mutex` by the leader, with the notification given while it holds it, so the
        // waiter cannot leave (and destroy this job) before the leader is done with it.
        bool woken = false;
        std::mutex mutex;
        std::condition_variable wake;

        void wait() {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return woken; });
            woken = false;
        }
        void signal() {
            std::lock_guard lock(mutex);
            woken = true;
            wake.notify_one();
        }
    };

    // Queues the job and waits for it. Whoever finds no group running leads: it takes every
    // job queued so far, runs them as one group, wakes each of them, and hands the lead to the
    // first job queued meanwhile. Each waiter is woken once, by itself alone.
    void submit(Job& job) {
        std::unique_lock lock(m_queue_mutex);
        m_queue.push_back(&job);
        if (m_leading) {
            lock.unlock();
            job.wait();
            if (job.done) {
                if (job.error) std::rethrow_exception(job.error);
                return;
            }
            lock.lock();  // woken to lead
        }
        m_leading = true;
        std::vector<Job*> group;
        group.swap(m_queue);
        lock.unlock();
        {
            std::lock_guard db(m_mutex);
            run_group(group);
        }
        lock.lock();
        Job* next = m_queue.empty() ? nullptr : m_queue.front();
        if (!next) m_leading = false;
        lock.unlock();
        for (Job* member : group) {
            if (member == &job) continue;
            member->done = true;
            member->signal();  // it may return at once: not touched after this
        }
        if (next) next->signal();
        if (job.error) std::rethrow_exception(job.error);
    }

    void perform(Job& job) {
        if (job.work) {
            SqliteTransaction inner(*this);
            (*job.work)(inner);
        } else {
            job.rows = run_locked(job.sql, *job.params);
        }
    }

    // A job in a transaction of its own (a statement alone commits by itself).
    void run_alone(Job& job) {
        job.rows.clear();
        job.error = nullptr;
        try {
            if (!job.work) return perform(job);
            exec_plain("BEGIN IMMEDIATE");
            try {
                perform(job);
                exec_plain("COMMIT");
            } catch (...) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } catch (...) {
            job.error = std::current_exception();
        }
    }

    void run_group(std::vector<Job*>& group) {
        if (group.size() == 1) return run_alone(*group.front());
        bool whole = true;
        try {
            exec_plain("BEGIN IMMEDIATE");
            static const std::vector<SqlValue> none;
            for (Job* job : group) {
                run_locked("SAVEPOINT job", none);
                try {
                    perform(*job);
                    run_locked("RELEASE job", none);
                } catch (...) {
                    job->error = std::current_exception();
                    // Most errors undo the statement alone; some end the whole transaction.
                    if (sqlite3_get_autocommit(m_db)) {
                        whole = false;
                        break;
                    }
                    run_locked("ROLLBACK TO job", none);
                    run_locked("RELEASE job", none);
                }
            }
            if (whole) {
                exec_plain("COMMIT");
                return;
            }
        } catch (...) {
            if (!sqlite3_get_autocommit(m_db)) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        // The group's transaction is gone: every job again, each on its own.
        for (Job* job : group) run_alone(*job);
    }

    // Copies the WAL into the database file without holding up writers. The WAL starts over
    // from its beginning only when a write finds it wholly copied, which under steady writes it
    // never is: so once it has grown, the last few pages are copied while this connection's
    // writers wait (the bulk, and the file syncs of the first pass, were done without them).
    // A WAL that keeps growing would make every write and page look-up slower.
    void checkpoint(const std::string& path, std::stop_token stop) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return;
        }
        sqlite3_busy_timeout(db, 1000);
        // A connection learns the WAL mode when it first reads; until then it checkpoints nothing.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        std::mutex mutex;
        std::unique_lock lock(mutex);
        for (;;) {
            m_checkpoint_wake.wait_for(lock, stop, std::chrono::milliseconds(100),
                                       [] { return false; });
            if (stop.stop_requested()) break;
            int frames = 0;
            int copied = 0;
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
            if (frames >= k_wal_restart_frames) {
                std::lock_guard writers(m_mutex);
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
            }
        }
        sqlite3_close(db);
    }

    static constexpr int k_wal_restart_frames = 4096;  // 16 MiB of pages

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
    std::mutex m_mutex;  // the connection
    std::map<std::string, sqlite3_stmt*> m_statements;
    std::mutex m_queue_mutex;
    std::vector<Job*> m_queue;
    bool m_leading = false;
    std::condition_variable_any m_checkpoint_wake;
    std::jthread m_checkpoints;
};

std::int64_t SqliteTransaction::clock_seconds() {
    return kernel_seconds();
}

SqlRows SqliteTransaction::run(std::string_view sql, const std::vector<SqlValue>& params) {
    return m_owner.run_locked(sql, params);
}

}  // namespace

std::unique_ptr<Database> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

}  // namespace service
