#pragma once
#include "store/database.hpp"

namespace service {

// Brings the schema up to date; the same steps run on SQLite and PostgreSQL. Safe when several
// instances start at once: they take turns under the database's exclusive lock.
void migrate(Database& db);

// The newest schema version this build knows.
int schema_version();

}  // namespace service
