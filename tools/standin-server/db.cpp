/*
 * Wraps one SQLite connection and keeps its compiled statements in a map under their SQL text. A
 * Stmt borrows or compiles a statement, takes its bound values, steps through the rows and gives
 * the statement back when destroyed, so it must end before its Db. Failures to open, prepare, bind
 * or step are thrown as DbError. Nothing here locks the map or its in-use flags, so callers must
 * keep to one thread at a time.
 */
#include "db.h"

#include <sqlite3.h>

namespace standin {

Db::Db(const std::string& path) {
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is copied before
        // the close that invalidates it, and the close is needed here because a throwing
        // constructor gets no destructor call.
        std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError("Cannot open " + path + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Waits up to 5 seconds for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // SQLite leaves foreign keys unenforced unless each connection asks for them.
    exec("PRAGMA foreign_keys = ON");
    if (path != ":memory:") {
        // An in-memory database has no file to keep a write-ahead log beside, so it skips both
        // settings.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
    }
}

Db::~Db() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, cached] : m_statements)
        sqlite3_finalize(cached.stmt);
    sqlite3_close(m_db);
}

void Db::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        // SQLite allocated this text, so it has to be freed with sqlite3_free, after the copy and
        // before the throw.
        sqlite3_free(error);
        throw DbError(message);
    }
}

std::int64_t Db::last_insert_id() const {
    return sqlite3_last_insert_rowid(m_db);
}
int Db::changes() const {
    return sqlite3_changes(m_db);
}
void Db::raise(const char* what) {
    throw DbError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

// There are three cases: a free cached statement is borrowed, an unknown text is compiled and
// cached, and a text already in use is compiled again for this object alone. The last lets the
// same query run nested without disturbing the outer one's rows.
Stmt::Stmt(Db& db, std::string_view sql) : m_db(&db) {
    auto found = db.m_statements.find(sql);
    if (found != db.m_statements.end() && !found->second.inUse) {
        m_stmt = found->second.stmt;
        m_borrowed = &found->second.inUse;
        *m_borrowed = true;
        return;
    }
    if (sqlite3_prepare_v3(db.handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        db.raise("prepare");
    if (found == db.m_statements.end()) {
        // The node's address stays put as the map grows, so the flag can be held by pointer.
        auto& slot = db.m_statements[std::string(sql)];
        slot.stmt = m_stmt;
        slot.inUse = true;
        m_borrowed = &slot.inUse;
    }
}

// The source is left with null pointers, so its destructor finalizes nothing (a no-op on null) and
// the in-use flag stays set for the new owner.
Stmt::Stmt(Stmt&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt), m_borrowed(other.m_borrowed) {
    other.m_stmt = nullptr;
    other.m_borrowed = nullptr;
}

Stmt::~Stmt() {
    // No flag means the statement isn't in the cache, so this object must free it.
    if (!m_borrowed) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // The reset ends a half-read query, so that it no longer holds its read lock, and it must come
    // before the statement can be bound again.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    *m_borrowed = false;
}

// Indexes start at 1, as in SQLite, and binding must happen before the first step.
void Stmt::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        m_db->raise("bind");
}

void Stmt::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement runs.
    if (sqlite3_bind_text64(m_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        m_db->raise("bind");
}

void Stmt::bind(int index, std::nullptr_t) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db->raise("bind");
}

void Stmt::bind(int index, const std::optional<std::string>& value) {
    if (value)
        bind(index, std::string_view(*value));
    else
        bind(index, nullptr);
}

void Stmt::bind(int index, const std::optional<std::int64_t>& value) {
    if (value)
        bind(index, *value);
    else
        bind(index, nullptr);
}

void Stmt::bind_blob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        m_db->raise("bind");
}

bool Stmt::step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->raise("step");
}

void Stmt::run() {
    // Any rows are stepped over and dropped, so the statement runs to completion.
    while (step()) {
    }
}

bool Stmt::is_null(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
std::int64_t Stmt::i64(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

std::string Stmt::text(int column) const {
    // The text call comes before the byte count because it may convert the value, which changes
    // its length. The count keeps embedded zero bytes; NULL reads as an empty string, and opt_text
    // tells the two apart.
    auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
}

std::optional<std::string> Stmt::opt_text(int column) const {
    if (is_null(column))
        return std::nullopt;
    return text(column);
}

std::optional<std::int64_t> Stmt::opt_i64(int column) const {
    if (is_null(column))
        return std::nullopt;
    return i64(column);
}

std::string Stmt::blob(int column) const {
    auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so both read as
    // empty.
    return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string();
}

Transaction::Transaction(Db& db) : m_db(db) {
    // Takes the write lock at once rather than at the first write, so contention shows up here.
    // SQLite refuses a BEGIN inside an open transaction, so these can't be nested.
    m_db.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!m_done) {
        // A destructor must not let an exception out, least of all while another one is unwinding.
        try {
            m_db.exec("ROLLBACK");
        } catch (const DbError&) {
            // Nothing left to undo: SQLite already rolled back.
        }
    }
}

void Transaction::commit() {
    m_db.exec("COMMIT");
    // Set only after COMMIT succeeds, so a failed commit is still rolled back by the destructor.
    m_done = true;
}

} // namespace standin
