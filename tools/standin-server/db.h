#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace standin {

// A failed SQLite call. Caught where a request is handled and answered with 500.
struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Db;

// One prepared statement; values are always bound, never spliced into the SQL text. The compiled
// statement is borrowed from the connection's cache when that text is not in use already, and goes
// back to it (reset, bindings cleared) when this object ends.
class Stmt {
public:
    Stmt(Db& db, std::string_view sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& other) noexcept;
    Stmt& operator=(Stmt&&) = delete;

    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, bool value) { bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    void bind(int index, std::string_view value);
    void bind(int index, const std::string& value) { bind(index, std::string_view(value)); }
    void bind(int index, const char* value) { bind(index, std::string_view(value)); }
    void bind(int index, std::nullptr_t);
    void bind(int index, const std::optional<std::string>& value);
    void bind(int index, const std::optional<std::int64_t>& value);
    void bind_blob(int index, std::string_view bytes);

    // Advances to the next row; false when there is none.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    bool is_null(int column) const;
    std::int64_t i64(int column) const;
    std::string text(int column) const;
    std::optional<std::string> opt_text(int column) const;
    std::optional<std::int64_t> opt_i64(int column) const;
    std::string blob(int column) const;

private:
    Db* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    bool* m_borrowed = nullptr; // the cache slot's in-use flag; null for a statement of its own
};

class Db {
public:
    // ":memory:" keeps everything in memory.
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* handle() { return m_db; }
    void exec(const char* sql);
    std::int64_t last_insert_id() const;
    int changes() const;

    template <typename... Args> Stmt query(std::string_view sql, const Args&... args) {
        Stmt stmt(*this, sql);
        int index = 0;
        (stmt.bind(++index, args), ...);
        return stmt;
    }
    template <typename... Args> void run(std::string_view sql, const Args&... args) {
        query(sql, args...).run();
    }

    [[noreturn]] void raise(const char* what);

private:
    friend class Stmt;
    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
    };
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };

    sqlite3* m_db = nullptr;
    // Every request runs the same few statements: compiling each once saves most of a request's
    // SQLite time. Keyed by the SQL text; the handlers' texts are constants, so it stays small.
    std::unordered_map<std::string, Cached, SqlHash, std::equal_to<>> m_statements;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when left without commit().
class Transaction {
public:
    explicit Transaction(Db& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& m_db;
    bool m_done = false;
};

} // namespace standin
