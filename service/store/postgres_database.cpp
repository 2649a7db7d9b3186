// PostgreSQL backend: a fixed pool of connections, each with its statements prepared once.
// Single statements run outside an explicit transaction (each commits by itself), which saves
// two round trips per request.
#include <pqxx/pqxx>

#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "store/database.hpp"

namespace service {

namespace {

struct Connection {
    explicit Connection(const std::string& uri) : handle(uri) {
        pqxx::nontransaction setup(handle);
        setup.exec("SET synchronous_commit TO off");
    }
    pqxx::connection handle;
    std::set<std::string> prepared;  // statement texts, which double as their names' source
};

std::vector<std::string> texts_of(const std::vector<SqlValue>& params) {
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const auto& value : params) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
        } else {
            texts.push_back(std::get<std::string>(value));
        }
    }
    return texts;
}

std::string statement_name(Connection& connection, std::string_view sql) {
    const std::string key(sql);
    std::string name = "s";
    name += std::to_string(std::hash<std::string>{}(key));
    if (connection.prepared.insert(key).second) connection.handle.prepare(name, key);
    return name;
}

SqlRows rows_of(const pqxx::result& result) {
    SqlRows rows;
    rows.reserve(result.size());
    for (const auto& row : result) {
        SqlRow out;
        out.reserve(row.size());
        for (const auto& field : row) {
            if (field.is_null()) {
                out.emplace_back(std::nullopt);
            } else {
                out.emplace_back(std::string(field.c_str(), field.size()));
            }
        }
        rows.push_back(std::move(out));
    }
    return rows;
}

template <typename Transaction>
SqlRows run_in(Transaction& txn, Connection& connection, std::string_view sql,
               const std::vector<SqlValue>& params) {
    const std::string name = statement_name(connection, sql);
    const auto texts = texts_of(params);
    return rows_of(txn.exec_prepared(name, pqxx::prepare::make_dynamic_params(texts)));
}

class PostgresTransaction final : public Database {
  public:
    PostgresTransaction(pqxx::work& txn, Connection& connection)
        : m_txn(txn), m_connection(connection) {}
    SqlRows run(std::string_view sql, const std::vector<SqlValue>& params) override {
        return run_in(m_txn, m_connection, sql, params);
    }
    void transaction(const std::function<void(Database&)>& work, bool) override { work(*this); }
    std::string_view backend() const override { return "postgresql"; }
    std::int64_t clock_seconds() override {
        return to_int(
            run("SELECT CAST(EXTRACT(EPOCH FROM clock_timestamp()) AS BIGINT)", {}).at(0).at(0));
    }

  private:
    pqxx::work& m_txn;
    Connection& m_connection;
};

class PostgresDatabase final : public Database {
  public:
    PostgresDatabase(const std::string& uri, int connections) : m_uri(uri) {
        if (connections < 1) connections = 1;
        for (int i = 0; i < connections; ++i) {
            try {
                m_idle.push_back(std::make_unique<Connection>(uri));
            } catch (const std::exception& error) {
                // libpq's message may quote the connection string, so only its cause is told.
                const std::string_view text = error.what();
                if (text.find("too many clients") != std::string_view::npos ||
                    text.find("remaining connection slots") != std::string_view::npos) {
                    throw std::runtime_error(
                        "PostgreSQL refused connection " + std::to_string(i + 1) + " of " +
                        std::to_string(connections) +
                        ": the server's max_connections is reached (every instance and tool "
                        "sharing it counts); lower database_pool or raise max_connections");
                }
                throw std::runtime_error("cannot connect to PostgreSQL");
            }
        }
    }

    SqlRows run(std::string_view sql, const std::vector<SqlValue>& params) override {
        return with_connection([&](Connection& connection) {
            pqxx::nontransaction txn(connection.handle);
            return run_in(txn, connection, sql, params);
        });
    }

    void transaction(const std::function<void(Database&)>& work, bool exclusive) override {
        with_connection([&](Connection& connection) {
            pqxx::work txn(connection.handle);
            txn.exec("SET LOCAL synchronous_commit TO on");
            // Instances that share the database take turns at schema changes.
            if (exclusive) txn.exec("SELECT pg_advisory_xact_lock(7718)");
            PostgresTransaction inner(txn, connection);
            work(inner);
            txn.commit();
            return 0;
        });
    }

    std::string_view backend() const override { return "postgresql"; }
    std::int64_t clock_seconds() override {
        return to_int(
            run("SELECT CAST(EXTRACT(EPOCH FROM clock_timestamp()) AS BIGINT)", {}).at(0).at(0));
    }

  private:
    template <typename Fn>
    std::invoke_result_t<Fn, Connection&> with_connection(Fn&& fn) {
        std::unique_ptr<Connection> connection = acquire();
        try {
            auto result = fn(*connection);
            release(std::move(connection));
            return result;
        } catch (const pqxx::broken_connection&) {
            // Replace the connection so the pool heals after a database restart.
            release(reconnect());
            throw std::runtime_error("PostgreSQL connection lost");
        } catch (const std::exception& error) {
            release(std::move(connection));
            throw std::runtime_error(std::string("PostgreSQL: ") + error.what());
        }
    }

    std::unique_ptr<Connection> reconnect() {
        try {
            return std::make_unique<Connection>(m_uri);
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    std::unique_ptr<Connection> acquire() {
        std::unique_lock lock(m_mutex);
        m_available.wait(lock, [&] { return !m_idle.empty(); });
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        if (!connection) {
            lock.unlock();
            connection = reconnect();
            if (!connection) {
                release(nullptr);  // keep the slot for the next attempt
                throw std::runtime_error("cannot connect to PostgreSQL");
            }
        }
        return connection;
    }

    void release(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(m_mutex);
            m_idle.push_back(std::move(connection));
        }
        m_available.notify_one();
    }

    std::string m_uri;
    std::mutex m_mutex;
    std::condition_variable m_available;
    std::vector<std::unique_ptr<Connection>> m_idle;
};

}  // namespace

std::unique_ptr<Database> open_postgres(const std::string& uri, int connections) {
    return std::make_unique<PostgresDatabase>(uri, connections);
}

}  // namespace service
