#pragma once

#include <filesystem>
#include <string>

namespace wisp::db {

// SQLite's text for a failure that concerns the database file (it cannot be opened, is read-only,
// damaged or not a database, the disk is full or failed) with the file's path and, where the file
// system tells it, the likely cause: "attempt to write a readonly database: /h/queue.sqlite (the
// folder /h is read-only)". Other texts ("database is locked", a constraint) are answered as
// they are. `code` is SQLite's result code of the failure.
std::string with_file(int code, std::string message, const std::filesystem::path& database);

// Whether the file system lets this process write the database (and create its companion files).
bool writable(const std::filesystem::path& database);

} // namespace wisp::db
