#pragma once

#include "db.h"

namespace standin {

// Creates the tables when missing.
void create_schema(Db& db);

// Deletes every row of every table.
void wipe(Db& db);

} // namespace standin
