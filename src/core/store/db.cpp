#include "store/db.h"

#include "store/change_probe.h"
#include "store/durable_wal.h"
#include "store/file_problem.h"
#include "store/idle_connection.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>
#include <utility>

namespace wisp::db {

namespace {
Error error_of(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    return fail(with_file(sqlite3_extended_errcode(db), sqlite3_errmsg(db), file ? file : ""));
}

std::atomic<std::int64_t> g_calls{0};
std::atomic<std::int64_t> g_fail_at{0};

// Counts one call; true when the seam says this one fails.
bool injected_failure() {
    const std::int64_t n = ++g_calls;
    const std::int64_t at = g_fail_at.load();
    return at != 0 && n == at;
}

// Replaces SQLite's own checkpoint after a commit (wal_autocheckpoint) while the app holds its idle
// connection, which checkpoints when nothing is being written.
int on_commit(void*, sqlite3*, const char*, int frames) {
    note_commit(frames);
    note_own_commit();
    return SQLITE_OK;
}

Error injected_error() {
    return fail(sqlite3_errstr(SQLITE_IOERR));
}

// About sixteen captures' worth of WAL: rebuilding the index of a WAL this size on open costs far
// less than the checkpoint's two fsyncs, which then happen once for every sixteen or so commands.
constexpr off_t kWalCheckpointBytes = 256 * 1024;
} // namespace

std::string no_row_message() {
    return sqlite3_errstr(SQLITE_DONE);
}

namespace fault_seam {
void fail_call(std::int64_t n) {
    g_fail_at = n;
}
std::int64_t calls() {
    return g_calls;
}
void reset() {
    g_fail_at = 0;
    g_calls = 0;
}
} // namespace fault_seam

// ---- Statement

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_bind_error(std::move(other.m_bind_error)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_bind_error = std::move(other.m_bind_error);
    }
    return *this;
}

Statement::~Statement() {
    sqlite3_finalize(m_stmt);
}

void Statement::note_bind(int rc) {
    if (rc != SQLITE_OK && !m_bind_error)
        m_bind_error = sqlite3_errmsg(m_db);
}

Statement& Statement::bind(int index, std::string_view text) {
    note_bind(sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bind(index, nullptr);
}

Statement& Statement::bind(int index, std::int64_t value) {
    note_bind(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
    note_bind(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Result<bool> Statement::step() {
    if (m_bind_error)
        return fail(*m_bind_error);
    if (injected_failure())
        return injected_error();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return error_of(m_db);
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    m_bind_error.reset();
}

bool Statement::is_null(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::string Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

std::optional<std::string> Statement::text_or_null(int column) const {
    if (is_null(column))
        return std::nullopt;
    return text(column);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

// ---- Connection

Result<Connection> Connection::open(const std::string& path) {
    return open_with(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

Result<Connection> Connection::open_read_only(const std::string& path) {
    return open_with(path, SQLITE_OPEN_READONLY);
}

Result<Connection> Connection::open_with(const std::string& path, int mode) {
    if (injected_failure())
        return injected_error();
    sqlite3* raw = nullptr;
    const int flags = mode | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, vfs_name());
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        const int code = raw ? sqlite3_extended_errcode(raw) : rc;
        sqlite3_close(raw);
        // A URI names options besides the file: only a plain path is shown.
        return fail(path.rfind("file:", 0) == 0 ? std::move(message)
                                                : with_file(code, std::move(message), path));
    }
    Connection db(raw);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, static_cast<int>(kLockWait.count()));
    // Every command opens and closes its own connection. Checkpointing (and deleting the WAL) on
    // each close would cost more than the command itself, so close() does it only once the WAL has
    // grown. Commits stay in the WAL meanwhile, valid for every other connection.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (idle_connection_held())
        sqlite3_wal_hook(raw, on_commit, nullptr);
    return db;
}

Connection::Connection(Connection&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

Connection::~Connection() {
    close();
}

void Connection::close() {
    if (!m_db)
        return;
    // Checkpoints are skipped on close (see open()), so the WAL grows by every write. Each first
    // open after a close rebuilds its index by reading the whole WAL, so once it has grown past a
    // few hundred kilobytes this close checkpoints and removes it, as SQLite does by default.
    // With the app's idle connection open this close is never the last one, and checkpoints are
    // that connection's business.
    const char* wal =
        idle_connection_held() ? nullptr : sqlite3_filename_wal(sqlite3_db_filename(m_db, "main"));
    if (wal) {
        struct stat info {};
        if (::stat(wal, &info) == 0 && info.st_size >= kWalCheckpointBytes)
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

Status Connection::exec(const char* sql) {
    if (injected_failure())
        return injected_error();
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return error_of(m_db);
    return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
    if (injected_failure())
        return injected_error();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), 0, &stmt, nullptr) != SQLITE_OK)
        return error_of(m_db);
    return Statement(m_db, stmt);
}

Result<std::int64_t> Connection::run_to_end(Statement& st) {
    for (;;) {
        auto row = st.step();
        if (!row)
            return row.take_error();
        if (!*row)
            return changes();
    }
}

std::int64_t Connection::changes() const {
    return sqlite3_changes64(m_db);
}

bool Connection::in_transaction() const {
    return sqlite3_get_autocommit(m_db) == 0;
}

// ---- Transaction

Result<Transaction> Transaction::begin(Connection& db, Mode mode) {
    auto started = db.exec(mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    if (!started)
        return started.take_error();
    return Transaction(db);
}

Transaction::Transaction(Transaction&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Transaction::~Transaction() {
    // Some failures (a full disk, an I/O error) already rolled the transaction back.
    if (m_db && m_db->in_transaction())
        (void)m_db->exec("ROLLBACK");
}

Status Transaction::commit() {
    auto done = m_db->exec("COMMIT");
    if (done)
        m_db = nullptr;
    return done;
}

} // namespace wisp::db
