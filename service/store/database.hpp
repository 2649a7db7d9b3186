#pragma once
// The one interface both storage backends offer: run a statement with bound parameters and
// read back text rows. SQL is written once, with $1, $2, ... placeholders, which SQLite and
// PostgreSQL both understand; values are never spliced into statement text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace service {

using SqlValue = std::variant<std::int64_t, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;
using SqlRows = std::vector<SqlRow>;

class Database {
  public:
    virtual ~Database() = default;
    // Runs one statement on its own, committed at once. On PostgreSQL such commits do not wait
    // for the log flush: they carry the per-request bookkeeping (nonces, grant counts), where a
    // database crash may lose the last fraction of a second. Throws std::runtime_error.
    virtual SqlRows run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs `work` inside one transaction on one connection, durably committed; rolls back if it
    // throws. Users and sessions are written this way.
    // `exclusive` takes the database-wide lock schema changes need.
    virtual void transaction(const std::function<void(Database&)>& work,
                             bool exclusive = false) = 0;
    virtual std::string_view backend() const = 0;
    // The database's own clock, in seconds since 1970: the server's on PostgreSQL, the host
    // kernel's on SQLite (read from the kernel itself, not through this process's view of it).
    virtual std::int64_t clock_seconds() = 0;
};

// "sqlite:PATH" or a postgresql:// URI; `connections` sizes the PostgreSQL pool.
std::unique_ptr<Database> open_database(const std::string& address, int connections);
std::unique_ptr<Database> open_sqlite(const std::string& path);
std::unique_ptr<Database> open_postgres(const std::string& uri, int connections);

std::int64_t to_int(const std::optional<std::string>& field);

}  // namespace service
