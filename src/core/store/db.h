#pragma once

#include "common/result.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wisp::db {

class Connection;

// A prepared statement with numbered parameters (?1, ?2, ...). A failed bind is remembered and
// reported by the next step(), so binding can be chained.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::optional<std::string>& text);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::nullptr_t);

    // true: a row is ready; false: the statement has finished.
    Result<bool> step();
    // Makes the statement ready to run again; bound values stay.
    void reset();

    bool is_null(int column) const;
    std::string text(int column) const;
    std::optional<std::string> text_or_null(int column) const;
    std::int64_t integer(int column) const;

    // Steps through every remaining row, calling `row(*this)` on each; the first step error ends it.
    template <typename RowFn> Status each(RowFn row) {
        for (;;) {
            auto more = step();
            if (!more)
                return more.take_error();
            if (!*more)
                return {};
            row(*this);
        }
    }
    // The same, mapping each row with `row(*this)` into a list.
    template <typename T, typename RowFn> Result<std::vector<T>> collect(RowFn row) {
        std::vector<T> out;
        auto done = each([&](Statement& st) { out.push_back(row(st)); });
        if (!done)
            return done.take_error();
        return out;
    }

private:
    friend class Connection;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    void note_bind(int rc);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    std::optional<std::string> m_bind_error;
};

// One connection, confined to the thread that opened it. Error texts are SQLite's own; those about
// the file itself (cannot be opened, read-only, damaged) name the file and the likely cause.
class Connection {
public:
    // Opens (creating when missing) for reading and writing; URI file names are accepted.
    static Result<Connection> open(const std::string& path);
    // Opens an existing database for reading only (a folder or file that may not be written).
    static Result<Connection> open_read_only(const std::string& path);

    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs a batch of statements separated by semicolons.
    Status exec(const char* sql);
    Result<Statement> prepare(std::string_view sql);

    // Prepares, binds the values to ?1, ?2, ... and steps to the end; answers the rows changed.
    template <typename... Values>
    Result<std::int64_t> execute(std::string_view sql, const Values&... values) {
        auto st = prepare(sql);
        if (!st)
            return st.take_error();
        int index = 0;
        (st->bind(++index, values), ...);
        return run_to_end(*st);
    }

    std::int64_t changes() const;
    bool in_transaction() const;
    sqlite3* handle() const { return m_db; }

private:
    explicit Connection(sqlite3* db) : m_db(db) {}
    static Result<Connection> open_with(const std::string& path, int mode);
    void close();
    Result<std::int64_t> run_to_end(Statement& st);

    sqlite3* m_db = nullptr;
};

// A transaction that rolls back unless commit() succeeded.
class Transaction {
public:
    enum class Mode { Deferred, Immediate };

    static Result<Transaction> begin(Connection& db, Mode mode = Mode::Deferred);

    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    Status commit();

private:
    explicit Transaction(Connection& db) : m_db(&db) {}

    Connection* m_db = nullptr;
};

// How long a connection waits for another one's lock before it gives up with "database is locked".
inline constexpr std::chrono::milliseconds kLockWait{5000};

// SQLite's own text for a query that found no row.
std::string no_row_message();

// A seam for fault tests: the wrapper counts the SQLite calls it makes in this process (opening,
// preparing, stepping, running a batch) and fails the n-th one with SQLite's text for a disk I/O
// error, without making it. Off unless a test sets it; nothing outside the process can.
namespace fault_seam {
void fail_call(std::int64_t n); // 0 turns it off
std::int64_t calls();           // counted since the last reset
void reset();                   // off, and the count back to 0
} // namespace fault_seam

} // namespace wisp::db
