#pragma once

#include "common/result.h"
#include "store/db.h"

#include <string>

namespace wisp::schema {

// Runs the schema batch (WAL, synchronous FULL, the six tables with their base columns) and
// then adds each later column that the table lacks, in a fixed order. Safe to repeat.
Status init(db::Connection& db);

// Whether `table` has a column named exactly `column` (byte for byte).
Result<bool> has_column(db::Connection& db, const std::string& table, const std::string& column);

} // namespace wisp::schema
