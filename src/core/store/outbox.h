#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <cstdint>
#include <string>
#include <vector>

// Changes to entries that the server already holds, until they have been sent (table local_outbox).
namespace wisp::outbox {

// Every row, oldest first; failed rows keep their place.
Result<std::vector<OutboxItem>> list(db::Connection& db);
// Settles a row as sent; a sent 'delete' also removes the entry it confirmed. Applied whole or
// not at all; an unknown id changes nothing.
Status done(db::Connection& db, std::int64_t id);
// Counts a failed attempt and keeps its message; an unknown id changes nothing.
Status fail(db::Connection& db, std::int64_t id, const std::string& error);

} // namespace wisp::outbox
