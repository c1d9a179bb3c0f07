#pragma once

#include "common/result.h"
#include "store/db.h"

#include <string>

namespace wisp::schema {

// Sets synchronous FULL for the connection. Unless the database is marked as being Wisp's
// (application_id) at the current schema (user_version), refuses another program's database before
// writing anything, runs the schema batch (WAL, the six tables with their base columns), adds each
// later column that a table lacks, in a fixed order, and then sets the marks, once every table has
// its base columns. Safe to repeat.
Status init(db::Connection& db);

// Fails with foreign_database_message when the database is marked as another program's, or is
// unmarked and has tables that are not Wisp's (none of its tables, or one without its base
// columns). Only reads.
Status check_owner(db::Connection& db);
std::string foreign_database_message(const std::string& path);

// Whether `table` has a column named exactly `column` (byte for byte).
Result<bool> has_column(db::Connection& db, const std::string& table, const std::string& column);

} // namespace wisp::schema
