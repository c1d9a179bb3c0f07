#pragma once

#include "common/result.h"
#include "store/db.h"

#include <string>

namespace wisp::schema {

// Sets synchronous FULL for the connection. Unless the database is marked as being at the current
// schema (user_version), runs the schema batch (WAL, the six tables with their base columns), adds
// each later column that a table lacks, in a fixed order, and then sets the mark. Safe to repeat.
Status init(db::Connection& db);

// Whether `table` has a column named exactly `column` (byte for byte).
Result<bool> has_column(db::Connection& db, const std::string& table, const std::string& column);

} // namespace wisp::schema
