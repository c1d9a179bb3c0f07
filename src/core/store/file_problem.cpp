/*
 * Adds the database path and a probable cause to SQLite's error text. with_file() passes errors
 * about other things through unchanged; for the rest it appends the path and asks likely_cause(),
 * which looks at the folder first and the file second. The cause comes from probing the file
 * system after the failure, so it is a hint and may be empty.
 */
#include "store/file_problem.h"

#include <sqlite3.h>

#include <unistd.h>

#include <system_error>

namespace wisp::db {

namespace fs = std::filesystem;

namespace {

bool can_write(const fs::path& p) {
    return ::access(p.c_str(), W_OK) == 0;
}

// The nearest folder on the way to `p` that exists (or a file in its place).
fs::path nearest_existing(fs::path p) {
    // Ends at a root, which is its own parent, or with an empty path when no part of a relative
    // path exists.
    std::error_code ec;
    while (!p.empty() && !fs::exists(fs::symlink_status(p, ec)) && p != p.parent_path())
        p = p.parent_path();
    return p;
}

// An empty answer means the folder explains nothing. A missing folder is judged by its nearest
// existing ancestor.
std::string folder_cause(const fs::path& folder) {
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec))
            return "the home folder " + folder.string() + " is a file, not a folder";
        if (!can_write(folder))
            return "the home folder " + folder.string() + " is read-only";
        return {};
    }
    const fs::path found = nearest_existing(folder);
    if (found.empty())
        return {};
    if (!fs::is_directory(found, ec))
        return found.string() + " is a file, so the home folder " + folder.string() + " cannot be made";
    if (!can_write(found))
        return found.string() + " is read-only, so the home folder " + folder.string() + " cannot be made";
    return {};
}

std::string likely_cause(int code, const fs::path& database) {
    std::error_code ec;
    const fs::path folder = database.parent_path().empty() ? fs::path(".") : database.parent_path();
    // The low byte is SQLite's primary code: SQLITE_CANTOPEN_ISDIR is 526, and 526 & 0xff is 14,
    // SQLITE_CANTOPEN.
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY: {
        if (auto cause = folder_cause(folder); !cause.empty())
            return cause;
        if (fs::exists(database, ec) && fs::is_directory(database, ec))
            return "it is a folder";
        if (fs::exists(database, ec) && ::access(database.c_str(), R_OK) != 0)
            return "the file may not be read";
        if (fs::exists(database, ec) && !can_write(database))
            return "the file is read-only";
        return {};
    }
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return "the file is damaged or is not a database";
    default:
        return {};
    }
}

// A full disk or an I/O error gets the path too, though likely_cause() has no cause for them.
bool concerns_the_file(int code) {
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string with_file(int code, std::string message, const fs::path& database) {
    if (!concerns_the_file(code) || database.empty())
        return message;
    message += ": " + database.string();
    if (const std::string cause = likely_cause(code, database); !cause.empty())
        message += " (" + cause + ")";
    return message;
}

// A missing database counts as writable when its folder is.
bool writable(const fs::path& database) {
    const fs::path folder = database.parent_path().empty() ? fs::path(".") : database.parent_path();
    std::error_code ec;
    return can_write(folder) && (!fs::exists(database, ec) || can_write(database));
}

} // namespace wisp::db
