#include "store/schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

namespace wisp::schema {

namespace {

// synchronous FULL: in WAL mode every commit reaches the disk before it returns, so a capture
// that has been acknowledged survives a power cut, not only a crash of the process. NORMAL would
// leave the last commits in the page cache until the next checkpoint.
constexpr const char* kBatch = R"sql(CREATE TABLE IF NOT EXISTS local_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_log_id TEXT NOT NULL UNIQUE,
  raw_text TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'desktop',
  artifact_id TEXT,
  github_pr_url TEXT,
  created_at TEXT NOT NULL,
  synced INTEGER NOT NULL DEFAULT 0,
  synced_at TEXT
);
CREATE TABLE IF NOT EXISTS local_commits (
  id TEXT PRIMARY KEY,
  summary TEXT NOT NULL,
  created_at TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  short_hash TEXT,
  attempts INTEGER NOT NULL DEFAULT 0,
  last_error TEXT
);
CREATE TABLE IF NOT EXISTS local_proofs (
  id TEXT PRIMARY KEY,
  commit_local_id TEXT NOT NULL,
  kind TEXT NOT NULL,
  url TEXT,
  file_path TEXT,
  file_name TEXT,
  artifact_id TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS local_outbox (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  op TEXT NOT NULL,
  client_log_id TEXT NOT NULL,
  payload TEXT NOT NULL DEFAULT '{}',
  created_at TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  last_error TEXT
);
CREATE TABLE IF NOT EXISTS cache_workspace (
  key TEXT PRIMARY KEY,
  json TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS local_settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
)sql";

struct Migration {
    const char* table;
    const char* column;
    const char* statement;
};

// Columns added after the first release, in the order they must be brought in.
constexpr std::array<Migration, 7> kMigrations{{
    {"local_queue", "server_id", "ALTER TABLE local_queue ADD COLUMN server_id TEXT"},
    {"local_queue", "deleted", "ALTER TABLE local_queue ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0"},
    {"local_queue", "commit_local_id", "ALTER TABLE local_queue ADD COLUMN commit_local_id TEXT"},
    {"local_queue", "updated_at", "ALTER TABLE local_queue ADD COLUMN updated_at TEXT"},
    {"local_commits", "commit_type",
     "ALTER TABLE local_commits ADD COLUMN commit_type TEXT NOT NULL DEFAULT 'output'"},
    {"local_commits", "domain", "ALTER TABLE local_commits ADD COLUMN domain TEXT"},
    // When an entry was first listed for sending: from then on the server may hold it even though
    // no answer said so, and an edit or a deletion must be told to the server.
    {"local_queue", "sent_at", "ALTER TABLE local_queue ADD COLUMN sent_at TEXT"},
}};

// Raised whenever the batch or the migrations change. A database that carries it already has every
// table and column, so opening it needs one read of the header instead of the batch and the
// column checks.
constexpr std::int64_t kSchemaVersion = 1;

// The application id in the header of every database this program creates ("Wisp" in ASCII), so that
// a file is known for ours, or for another program's, before anything is written to it.
constexpr std::int64_t kApplicationId = 0x57697370;

// Switching a database to WAL needs it to itself for a moment. When another connection is switching
// it at the same time (a new database opened by two processes at once), SQLite refuses at once
// instead of waiting, as it would for any other lock: so the switch is tried again, within the time
// a connection waits for any lock.
Status switch_to_wal(db::Connection& db) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + db::kLockWait;
    const std::string locked = sqlite3_errstr(SQLITE_BUSY);
    for (;;) {
        auto wal = db.exec("PRAGMA journal_mode = WAL");
        if (wal || wal.error() != locked || Clock::now() >= deadline)
            return wal;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The two marks in the database header: the schema version and the program the file belongs to.
struct Marks {
    std::int64_t version = 0;
    std::int64_t application = 0;
    bool current() const { return version == kSchemaVersion && application == kApplicationId; }
};

Result<Marks> read_marks(db::Connection& db) {
    auto st = db.prepare("SELECT * FROM pragma_user_version, pragma_application_id");
    if (!st)
        return st.take_error();
    auto row = st->step();
    if (!row)
        return row.take_error();
    if (!*row)
        return Marks{};
    return Marks{st->integer(0), st->integer(1)};
}

// Each table's columns of the first release, which every release since has kept.
struct BaseTable {
    const char* name;
    std::array<const char*, 9> columns; // unused places are null
};
constexpr std::array<BaseTable, 6> kBaseTables{{
    {"local_queue",
     {"id", "client_log_id", "raw_text", "source", "artifact_id", "github_pr_url", "created_at", "synced",
      "synced_at"}},
    {"local_commits", {"id", "summary", "created_at", "status", "short_hash", "attempts", "last_error"}},
    {"local_proofs",
     {"id", "commit_local_id", "kind", "url", "file_path", "file_name", "artifact_id", "created_at"}},
    {"local_outbox", {"id", "op", "client_log_id", "payload", "created_at", "attempts", "last_error"}},
    {"cache_workspace", {"key", "json", "updated_at"}},
    {"local_settings", {"key", "value", "updated_at"}},
}};

// The columns a table has, empty when there is no such table.
Result<std::unordered_set<std::string>> columns_of(db::Connection& db, const char* table) {
    auto st = db.prepare("SELECT name FROM pragma_table_info(?1)");
    if (!st)
        return st.take_error();
    st->bind(1, table);
    std::unordered_set<std::string> names;
    for (;;) {
        auto row = st->step();
        if (!row)
            return row.take_error();
        if (!*row)
            return names;
        names.insert(st->text(0));
    }
}

bool has_base_columns(const BaseTable& table, const std::unordered_set<std::string>& columns) {
    return std::all_of(table.columns.begin(), table.columns.end(),
                       [&](const char* c) { return !c || columns.count(c) > 0; });
}

enum class Owner { Empty, Wisp, Other };

// Whom the file belongs to, read before anything is written to it. Files made before the
// application id was set are told by their tables: at least one of ours, each with its base columns.
Result<Owner> owner_of(db::Connection& db, const Marks& marks) {
    if (marks.application == kApplicationId)
        return Owner::Wisp;
    if (marks.application != 0)
        return Owner::Other;
    auto any = db.prepare("SELECT count(*) FROM sqlite_master");
    if (!any)
        return any.take_error();
    auto counted = any->step();
    if (!counted)
        return counted.take_error();
    if (*counted && any->integer(0) == 0)
        return Owner::Empty;
    bool ours = false;
    for (const auto& table : kBaseTables) {
        auto columns = columns_of(db, table.name);
        if (!columns)
            return columns.take_error();
        if (columns->empty())
            continue;
        if (!has_base_columns(table, *columns))
            return Owner::Other;
        ours = true;
    }
    return ours ? Owner::Wisp : Owner::Other;
}

// Whether every table is there with every column of the first release.
Result<bool> complete(db::Connection& db) {
    for (const auto& table : kBaseTables) {
        auto columns = columns_of(db, table.name);
        if (!columns)
            return columns.take_error();
        if (!has_base_columns(table, *columns) || columns->empty())
            return false;
    }
    return true;
}

std::string database_path(db::Connection& db) {
    const char* name = sqlite3_db_filename(db.handle(), "main");
    return name ? name : "";
}

// Another program's database is left exactly as it is: no table, column, journal mode or mark of
// ours is put into it.
Status check_marked_owner(db::Connection& db, const Marks& marks) {
    auto owner = owner_of(db, marks);
    if (!owner)
        return owner.take_error();
    if (*owner == Owner::Other)
        return fail(foreign_database_message(database_path(db)));
    return {};
}

// Steps a table_info statement (column 1 is the name) until `column` turns up, then resets it so
// that no read stays open on the connection.
Result<bool> column_listed(db::Statement& st, int name_column, const std::string& column) {
    Result<bool> found = false;
    for (;;) {
        auto row = st.step();
        if (!row) {
            found = row.take_error();
            break;
        }
        if (!*row)
            break;
        if (st.text(name_column) == column) {
            found = true;
            break;
        }
    }
    st.reset();
    return found;
}

// The checks run on every open, so each table's statement is prepared once and run again for
// each of its columns; a table changed by ALTER TABLE gets a fresh one.
class TableInfo {
public:
    explicit TableInfo(db::Connection& db) : m_db(db) {}

    Result<bool> has(const std::string& table, const std::string& column) {
        if (table != m_table || !m_statement) {
            // The table names here are the store's own constants, never outside input.
            auto st = m_db.prepare("PRAGMA table_info(" + table + ")");
            if (!st)
                return st.take_error();
            m_statement.emplace(std::move(*st));
            m_table = table;
        }
        return column_listed(*m_statement, 1, column);
    }
    void forget() { m_statement.reset(); }

private:
    db::Connection& m_db;
    std::string m_table;
    std::optional<db::Statement> m_statement;
};

} // namespace

std::string foreign_database_message(const std::string& path) {
    return path + " belongs to another program: its tables are not Wisp's, so Wisp leaves the file as it is. "
                  "Move it away, or set WISP_HOME_DIR to another folder.";
}

Result<bool> has_column(db::Connection& db, const std::string& table, const std::string& column) {
    // A PRAGMA cannot take the table name as a bound parameter; the table-valued form of
    // table_info can, so no name is ever spliced into the SQL.
    auto st = db.prepare("SELECT cid, name FROM pragma_table_info(?1)");
    if (!st)
        return st.take_error();
    st->bind(1, table);
    return column_listed(*st, 1, column);
}

Status init(db::Connection& db) {
    // synchronous holds only for this connection, so it is set at every open. (Mapping the file
    // would make the waiting count's scans of a long queue faster, but a read error in a mapped
    // page ends the process instead of failing the command, and the capture's typed text with it.)
    if (auto durable = db.exec("PRAGMA synchronous = FULL"); !durable)
        return durable;
    auto marks = read_marks(db);
    if (!marks)
        return marks.take_error();
    if (marks->current())
        return {};
    if (auto refused = check_marked_owner(db, *marks); !refused)
        return refused;

    // The journal mode cannot change inside a transaction; it is kept in the file once set.
    if (auto wal = switch_to_wal(db); !wal)
        return wal;
    // The tables and columns are brought in under the write lock, and the marks read again under
    // it: two processes opening a new or older database at once (a git hook staging while the app
    // starts) would otherwise both add a column, and the later one would fail its command.
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    marks = read_marks(db);
    if (!marks)
        return marks.take_error();
    if (marks->current())
        return tx->commit();
    if (auto refused = check_marked_owner(db, *marks); !refused)
        return refused;

    if (auto batch = db.exec(kBatch); !batch)
        return batch;
    TableInfo info(db);
    for (const auto& m : kMigrations) {
        auto present = info.has(m.table, m.column);
        if (!present)
            return present.take_error();
        if (*present)
            continue;
        info.forget();
        if (auto added = db.exec(m.statement); !added)
            return added;
    }
    // A table kept from before without all of its first columns is not marked current: the marks
    // would let the next open skip the checks on a file that does not hold what they promise.
    auto whole = complete(db);
    if (!whole)
        return whole.take_error();
    if (*whole) {
        // A later release's version mark stays: its database is checked in full at every open here,
        // with nothing written when both marks are already in place.
        std::string marking;
        if (marks->application != kApplicationId)
            marking += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
        if (marks->version < kSchemaVersion)
            marking += "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        if (auto marked = marking.empty() ? Status{} : db.exec(marking.c_str()); !marked)
            return marked;
    }
    return tx->commit();
}

Status check_owner(db::Connection& db) {
    auto marks = read_marks(db);
    if (!marks)
        return marks.take_error();
    return check_marked_owner(db, *marks);
}

} // namespace wisp::schema
