#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace wisp::bench {

// A private WISP_HOME_DIR for one benchmark, removed with everything in it afterwards.
struct TempHome {
    std::filesystem::path dir;
    explicit TempHome(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string tmpl = (base / "wisp-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        setenv("WISP_HOME_DIR", dir.c_str(), 1);
    }
    ~TempHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    std::filesystem::path db() const { return dir / "queue.sqlite"; }
};

struct SeedEntry {
    std::string id;
    std::string text;
    std::string link; // empty: none
};

// Puts `count` staged entries from `source` into the queue at `db` (whose schema exists) in one
// transaction, as `entry(i)` describes them; staging them one command at a time is the capture
// benchmark's business, not a fixture's.
inline bool insert_entries(const std::filesystem::path& db_path, std::int64_t count, const char* source,
                           const std::function<SeedEntry(std::int64_t)>& entry) {
    sqlite3* db = nullptr;
    if (sqlite3_open(db_path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO local_queue (client_log_id, raw_text, source, artifact_id, github_pr_url, "
        "created_at, synced) VALUES (?1, ?2, ?3, NULL, ?4, '2026-01-01T00:00:00.000Z', 0)",
        -1, &st, nullptr);
    for (std::int64_t i = 0; i < count; ++i) {
        const SeedEntry e = entry(i);
        sqlite3_bind_text(st, 1, e.id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, e.text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, source, -1, SQLITE_STATIC);
        if (e.link.empty())
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_text(st, 4, e.link.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace wisp::bench
