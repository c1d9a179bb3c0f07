#include "store/queue.h"

#include "store/file_problem.h"
#include "store/home.h"
#include "store/schema.h"
#include "store/text.h"
#include "store/wal_state.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace wisp::queue {

namespace {

// Where a staged entry stands with the server.
struct Standing {
    bool synced = false; // the server said it holds the entry
    bool sent = false;   // listed for sending: the server may hold it without having said so
    bool server_may_hold() const { return synced || sent; }
};

// The standing of an entry that is still staged (not deleted, not in a commit).
Result<std::optional<Standing>> staged_standing(db::Connection& db, const std::string& client_log_id) {
    auto st = db.prepare("SELECT synced, sent_at IS NOT NULL FROM local_queue WHERE client_log_id = ?1 AND "
                         "deleted = 0 AND commit_local_id IS NULL");
    if (!st)
        return st.take_error();
    st->bind(1, client_log_id);
    auto row = st->step();
    if (!row)
        return row.take_error();
    if (!*row)
        return std::optional<Standing>();
    return std::optional<Standing>(Standing{st->integer(0) != 0, st->integer(1) != 0});
}

Status queue_deletion(db::Connection& db, const std::string& client_log_id, const std::string& now) {
    auto dropped = db.execute("DELETE FROM local_outbox WHERE client_log_id = ?1", client_log_id);
    if (!dropped)
        return dropped.take_error();
    auto queued = db.execute("INSERT INTO local_outbox (op, client_log_id, payload, created_at) "
                             "VALUES ('delete', ?1, '{}', ?2)",
                             client_log_id, now);
    if (!queued)
        return queued.take_error();
    return {};
}

// The waiting count as last counted by a capture in this process, with the committed state it is the
// count of. A capture or a count that finds the database still in that state answers from it
// instead of reading every row of local_queue again; any other commit, here or in another process,
// puts the database in another state, and the next capture counts afresh.
struct Tally {
    std::string database;
    db::WalState state;
    std::int64_t waiting = 0;
};

std::mutex g_tally_mutex;
std::optional<Tally> g_tally;

std::string database_of(db::Connection& db) {
    const char* name = sqlite3_db_filename(db.handle(), "main");
    return name ? name : "";
}

// The tallied count, when `state` is the state it was counted in.
std::optional<std::int64_t> tallied(const std::string& database, const std::optional<db::WalState>& state) {
    if (!state || database.empty())
        return std::nullopt;
    std::lock_guard lock(g_tally_mutex);
    if (!g_tally || g_tally->database != database || !(g_tally->state == *state))
        return std::nullopt;
    return g_tally->waiting;
}

void keep_tally(std::string database, const db::WalState& state, std::int64_t waiting) {
    std::lock_guard lock(g_tally_mutex);
    g_tally = Tally{std::move(database), state, waiting};
}

} // namespace

namespace {

// A connection that only reads, to a database of ours.
Result<db::Connection> read_only(const std::string& name) {
    auto reader = db::Connection::open_read_only(name);
    if (!reader)
        return reader.take_error();
    if (auto ours = schema::check_owner(*reader); !ours)
        return ours.take_error();
    return reader;
}

// The file as a URI that opens it immutable: SQLite neither locks it nor looks for its WAL.
std::string immutable_uri(const std::filesystem::path& path) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).lexically_normal().string()) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

} // namespace

Result<db::Connection> open() {
    return open_in(wisp_home_dir());
}

Result<db::Connection> open_in(const std::filesystem::path& home) {
    const auto path = home / "queue.sqlite";
    Error failure;
    if (auto db = db::Connection::open(path.string()); !db) {
        failure = db.take_error();
    } else if (auto ready = schema::init(*db); !ready) {
        failure = ready.take_error();
    } else {
        return db;
    }
    // A home folder or file that may not be written (a read-only mount, a backup restored without
    // its write permissions): read-only, the entries can still be listed and exported, and every
    // write fails with the file and its cause named.
    std::error_code ec;
    if (db::writable(path) || !std::filesystem::is_regular_file(path, ec))
        return failure;
    auto reader = read_only(path.string());
    if (!reader && reader.error().rfind(sqlite3_errstr(SQLITE_READONLY), 0) == 0 &&
        !std::filesystem::exists(path.string() + "-wal", ec)) {
        // A database in WAL mode cannot be read without its shared-memory file, which a folder
        // that may not be written cannot hold. With no WAL beside it the main file holds every
        // commit, and it is read as a file nobody changes.
        reader = read_only(immutable_uri(path));
    }
    if (!reader && reader.error().rfind(sqlite3_errstr(SQLITE_READONLY), 0) == 0)
        return failure;
    return reader;
}

Result<OverlayCaptureResult> stage(db::Connection& db, const std::string& client_log_id,
                                   const std::string& raw_text, const OptionalText& github_pr_url,
                                   const std::string& now) {
    // The insert and the count that answers it succeed or fail together: a capture answered with
    // an error must not have been stored, or trying again would stage it twice.
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    // Under the write lock the state cannot move: `before` is the one this transaction starts from.
    const std::string database = database_of(db);
    const auto before = db::wal_state(db);
    const auto started = std::chrono::steady_clock::now();
    OverlayCaptureResult result;
    result.client_log_id = client_log_id;
    result.raw_text = text::trim(raw_text);
    // Only a repeated id is let go (the entry is already stored): OR IGNORE would also drop a row
    // that breaks a NOT NULL or CHECK rule of a later release's table and still answer success, and
    // the quick bar would clear a line that was never stored.
    auto inserted = db.execute("INSERT INTO local_queue (client_log_id, raw_text, source, "
                               "artifact_id, github_pr_url, created_at, synced) "
                               "VALUES (?1, ?2, 'desktop', NULL, ?3, ?4, 0) "
                               "ON CONFLICT(client_log_id) DO NOTHING",
                               client_log_id, result.raw_text, github_pr_url, now);
    if (!inserted)
        return inserted.take_error();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    result.latency_ms = std::round(elapsed.count() * 100.0) / 100.0;

    const auto known = tallied(database, before);
    if (known) {
        result.total_pending_count = *known + *inserted; // the new entry is not on the server yet
    } else {
        auto waiting = waiting_count(db);
        if (!waiting)
            return waiting.take_error();
        result.total_pending_count = *waiting;
    }
    result.flushed_to_cloud = false;
    if (auto committed = tx->commit(); !committed)
        return committed.take_error();
    if (*inserted > 0 && before) {
        // One commit more than before is this one: no other can have come between it and now.
        if (const auto after = db::wal_state(db); after && after->commits() == before->commits() + 1)
            keep_tally(database, *after, result.total_pending_count);
    }
    return result;
}

namespace {

constexpr char kStagedWhere[] = " FROM local_queue WHERE deleted = 0 AND commit_local_id IS NULL";

Result<db::Statement> staged_rows(db::Connection& db) {
    return db.prepare(
        std::string("SELECT client_log_id, raw_text, source, github_pr_url, created_at, synced") +
        kStagedWhere + " ORDER BY id ASC");
}

LocalEntry staged_entry(db::Statement& row) {
    return LocalEntry{row.text(0),         row.text(1), row.text(2),
                      row.text_or_null(3), row.text(4), row.integer(5) == 1};
}

} // namespace

Result<std::vector<LocalEntry>> list_staged(db::Connection& db) {
    auto st = staged_rows(db);
    if (!st)
        return st.take_error();
    return st->collect<LocalEntry>(staged_entry);
}

Result<Json> list_staged_json(db::Connection& db) {
    auto st = staged_rows(db);
    if (!st)
        return st.take_error();
    Json out = Json::array();
    auto done = st->each([&](db::Statement& row) { out.push_back(records::moved_json(staged_entry(row))); });
    if (!done)
        return done.take_error();
    return out;
}

Result<std::int64_t> count_staged(db::Connection& db) {
    return count(db, (std::string("SELECT COUNT(*)") + kStagedWhere).c_str());
}

namespace {

// The pending entries in id order, and the first and last id listed.
struct PendingRows {
    std::vector<PendingLog> logs;
    std::int64_t first_id = 0;
    std::int64_t last_id = 0;
};

Result<PendingRows> pending_rows(db::Connection& db, std::int64_t limit) {
    auto st = db.prepare("SELECT client_log_id, raw_text, source, github_pr_url, created_at, id "
                         "FROM local_queue WHERE synced = 0 AND deleted = 0 ORDER BY id ASC LIMIT ?1");
    if (!st)
        return st.take_error();
    st->bind(1, limit);
    PendingRows out;
    for (;;) {
        auto more = st->step();
        if (!more)
            return more.take_error();
        if (!*more)
            return out;
        out.logs.push_back(
            PendingLog{st->text(0), st->text(1), st->text(2), st->text_or_null(3), st->text(4)});
        out.last_id = st->integer(5);
        if (out.logs.size() == 1)
            out.first_id = out.last_id;
    }
}

} // namespace

Result<std::vector<PendingLog>> list_pending_logs(std::int64_t limit, const std::string& now) {
    auto db = open();
    if (!db)
        return db.take_error();
    auto tx = db::Transaction::begin(*db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    auto listed = pending_rows(*db, limit);
    if (!listed)
        return listed.take_error();
    if (listed->logs.empty())
        return std::move(listed->logs);
    // Inside this transaction the pending rows between the first and the last id listed are the
    // listed ones: marking them by that id range reads only those rows, where matching the listing
    // again would scan every synced row before them a second time.
    auto marked = db->execute("UPDATE local_queue SET sent_at = ?1 WHERE id BETWEEN ?2 AND ?3 "
                              "AND synced = 0 AND deleted = 0 AND sent_at IS NULL",
                              now, listed->first_id, listed->last_id);
    if (!marked)
        return marked.take_error();
    if (auto committed = tx->commit(); !committed)
        return committed.take_error();
    return std::move(listed->logs);
}

Result<std::int64_t> count(db::Connection& db, const char* sql) {
    auto st = db.prepare(sql);
    if (!st)
        return st.take_error();
    auto row = st->step();
    if (!row)
        return row.take_error();
    if (!*row)
        return std::int64_t{0};
    const std::int64_t n = st->integer(0);
    return n < 0 ? 0 : n;
}

Result<std::int64_t> current_waiting_count(db::Connection& db) {
    // The state read now is the newest committed one, so its tally is an answer as current as a count.
    if (auto known = tallied(database_of(db), db::wal_state(db)))
        return *known;
    return waiting_count(db);
}

Result<std::int64_t> waiting_count(db::Connection& db) {
    std::int64_t total = 0;
    for (const char* sql :
         {"SELECT COUNT(*) FROM local_queue WHERE synced = 0", "SELECT COUNT(*) FROM local_outbox",
          "SELECT COUNT(*) FROM local_commits WHERE status = 'pending'"}) {
        auto n = count(db, sql);
        if (!n)
            return n.take_error();
        total += *n;
    }
    return total;
}

Status edit(db::Connection& db, const std::string& client_log_id, const std::string& raw_text,
            const OptionalText& github_pr_url, const std::string& now) {
    const std::string trimmed = text::trim(raw_text);
    if (trimmed.empty())
        return fail(kEmptyEntry);

    // Read and write in one go: a write lock taken up front cannot be lost to another writer
    // between the read and the write.
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    auto standing = staged_standing(db, client_log_id);
    if (!standing)
        return standing.take_error();
    if (!*standing)
        return fail(kNoLongerStaged);

    auto updated = db.execute(
        "UPDATE local_queue SET raw_text = ?1, github_pr_url = ?2, updated_at = ?3 WHERE client_log_id = ?4",
        trimmed, github_pr_url, now, client_log_id);
    if (!updated)
        return updated.take_error();

    if ((*standing)->server_may_hold()) {
        auto dropped =
            db.execute("DELETE FROM local_outbox WHERE op = 'update' AND client_log_id = ?1", client_log_id);
        if (!dropped)
            return dropped.take_error();
        const Json payload(EntryEdit{github_pr_url, trimmed});
        auto queued =
            db.execute("INSERT INTO local_outbox (op, client_log_id, payload, created_at) "
                       "VALUES ('update', ?1, ?2, ?3)",
                       client_log_id, payload.dump(-1, ' ', false, Json::error_handler_t::replace), now);
        if (!queued)
            return queued.take_error();
    }
    return tx->commit();
}

Status delete_entry(db::Connection& db, const std::string& client_log_id, const std::string& now) {
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    auto standing = staged_standing(db, client_log_id);
    if (!standing)
        return standing.take_error();
    if (!*standing)
        return fail(kNoLongerStaged);

    if ((*standing)->synced) {
        // The row stays, hidden, until the server confirms the deletion.
        auto hidden =
            db.execute("UPDATE local_queue SET deleted = 1 WHERE client_log_id = ?1", client_log_id);
        if (!hidden)
            return hidden.take_error();
    } else {
        // Not on the server as far as we know: the row goes at once and is never sent again.
        auto removed = db.execute("DELETE FROM local_queue WHERE client_log_id = ?1", client_log_id);
        if (!removed)
            return removed.take_error();
    }
    if ((*standing)->server_may_hold()) {
        // A batch whose answer was lost (or is still under way) may have put it on the server.
        if (auto queued = queue_deletion(db, client_log_id, now); !queued)
            return queued;
    }
    return tx->commit();
}

Result<std::int64_t> mark_synced(db::Connection& db, const std::vector<std::string>& client_log_ids,
                                 const std::string& now) {
    // One transaction: one wait for the disk for the whole batch instead of one per entry.
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    auto st = db.prepare("UPDATE local_queue SET synced = 1, synced_at = ?1 WHERE client_log_id = ?2");
    if (!st)
        return st.take_error();
    std::int64_t marked = 0;
    for (const auto& id : client_log_ids) {
        st->reset();
        st->bind(1, now).bind(2, id);
        auto done = st->step();
        if (!done)
            return done.take_error();
        marked += db.changes();
    }
    if (auto committed = tx->commit(); !committed)
        return committed.take_error();
    return marked;
}

Result<OptionalText> server_id_of(db::Connection& db, const std::string& client_log_id) {
    auto st = db.prepare("SELECT server_id FROM local_queue WHERE client_log_id = ?1");
    if (!st)
        return st.take_error();
    st->bind(1, client_log_id);
    auto row = st->step();
    if (!row)
        return row.take_error();
    if (!*row)
        return OptionalText();
    return st->text_or_null(0);
}

Status set_server_id(db::Connection& db, const std::string& client_log_id, const std::string& server_id) {
    auto updated = db.execute("UPDATE local_queue SET server_id = ?1 WHERE client_log_id = ?2", server_id,
                              client_log_id);
    if (!updated)
        return updated.take_error();
    return {};
}

Status set_server_ids(db::Connection& db, const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto tx = db::Transaction::begin(db, db::Transaction::Mode::Immediate);
    if (!tx)
        return tx.take_error();
    auto st = db.prepare("UPDATE local_queue SET server_id = ?1 WHERE client_log_id = ?2");
    if (!st)
        return st.take_error();
    for (const auto& [client_log_id, server_id] : pairs) {
        st->reset();
        st->bind(1, server_id).bind(2, client_log_id);
        if (auto done = st->step(); !done)
            return done.take_error();
    }
    return tx->commit();
}

Status reconcile(db::Connection& db, const std::vector<RemoteEntry>& remote, const std::string& now) {
    auto tx = db::Transaction::begin(db);
    if (!tx)
        return tx.take_error();

    // An entry deleted here whose deletion is still on its way to the server is not new: taking it
    // in again would bring it back in front of the user.
    auto deleting = db.prepare("SELECT 1 FROM local_outbox WHERE op = 'delete' AND client_log_id = ?1");
    if (!deleting)
        return deleting.take_error();
    // The server's list holds every staged entry, thousands after a large backlog, and nearly every
    // one is known here already with the same server id. So every entry here is read in one pass
    // with its server id (null when it has none), which costs far less than looking each listed one
    // up in the client id's index and then in the table; the same pass notes the entries the server
    // held, which leave unless it still lists them.
    std::unordered_map<std::string, OptionalText> server_ids;
    std::vector<std::string> on_server;
    {
        auto st = db.prepare("SELECT client_log_id, server_id, "
                             "synced = 1 AND deleted = 0 AND commit_local_id IS NULL FROM local_queue");
        if (!st)
            return st.take_error();
        for (;;) {
            auto row = st->step();
            if (!row)
                return row.take_error();
            if (!*row)
                break;
            auto [at, added] = server_ids.emplace(st->text(0), st->text_or_null(1));
            if (added && st->integer(2) == 1)
                on_server.push_back(at->first);
        }
    }
    auto record = db.prepare("UPDATE local_queue SET server_id = ?1 WHERE client_log_id = ?2");
    if (!record)
        return record.take_error();
    std::optional<db::Statement> add;
    // Views of the listed ids, which `remote` holds for the whole reconciliation.
    std::unordered_set<std::string_view> listed;
    listed.reserve(remote.size());
    for (const auto& entry : remote) {
        listed.insert(entry.client_log_id);
        if (auto known = server_ids.find(entry.client_log_id); known != server_ids.end()) {
            if (known->second == entry.server_id)
                continue;
            record->reset();
            record->bind(1, entry.server_id).bind(2, entry.client_log_id);
            if (auto done = record->step(); !done)
                return done.take_error();
            known->second = entry.server_id;
            continue;
        }
        deleting->reset();
        deleting->bind(1, entry.client_log_id);
        auto deleted_here = deleting->step();
        if (!deleted_here)
            return deleted_here.take_error();
        if (*deleted_here)
            continue;
        if (!add) {
            auto st = db.prepare("INSERT INTO local_queue (client_log_id, raw_text, source, github_pr_url, "
                                 "created_at, synced, synced_at, server_id) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7)");
            if (!st)
                return st.take_error();
            add.emplace(std::move(*st));
        }
        add->reset();
        add->bind(1, entry.client_log_id)
            .bind(2, entry.raw_text)
            .bind(3, entry.source)
            .bind(4, entry.github_pr_url)
            .bind(5, entry.created_at)
            .bind(6, now)
            .bind(7, entry.server_id);
        if (auto added = add->step(); !added)
            return added.take_error();
        server_ids.emplace(entry.client_log_id, entry.server_id);
    }

    std::optional<db::Statement> drop;
    for (const auto& id : on_server) {
        if (listed.count(id))
            continue;
        if (!drop) {
            auto st = db.prepare("DELETE FROM local_queue WHERE client_log_id = ?1");
            if (!st)
                return st.take_error();
            drop.emplace(std::move(*st));
        }
        drop->reset();
        drop->bind(1, id);
        if (auto gone = drop->step(); !gone)
            return gone.take_error();
    }
    return tx->commit();
}

} // namespace wisp::queue
