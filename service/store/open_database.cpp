#include <stdexcept>

#include "store/database.hpp"

namespace service {

std::unique_ptr<Database> open_database(const std::string& address, int connections) {
    if (address.rfind("sqlite:", 0) == 0) return open_sqlite(address.substr(7));
    if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0) {
        return open_postgres(address, connections);
    }
    throw std::runtime_error("unknown database kind");
}

std::int64_t to_int(const std::optional<std::string>& field) {
    return field ? std::stoll(*field) : 0;
}

}  // namespace service
