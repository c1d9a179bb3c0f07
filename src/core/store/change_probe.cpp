#include "store/change_probe.h"

#include "store/idle_connection.h"
#include "store/queue.h"
#include "store/wal_state.h"

#include <sqlite3.h>

#include <atomic>

namespace wisp::db {

namespace {
std::atomic<std::uint64_t> g_own_commits{0};
} // namespace

void note_own_commit() {
    g_own_commits.fetch_add(1, std::memory_order_relaxed);
}

Result<std::unique_ptr<ChangeProbe>> ChangeProbe::open() {
    if (!idle_connection_held())
        return fail("The store is not held.");
    auto db = queue::open();
    if (!db)
        return db.take_error();
    // One read maps the wal-index, which the header is read from from now on.
    if (auto read = db->exec("SELECT count(*) FROM sqlite_master"); !read)
        return read.take_error();
    std::unique_ptr<ChangeProbe> probe(new ChangeProbe(std::move(*db)));
    (void)probe->changed_elsewhere();
    return probe;
}

ChangeProbe::ChangeProbe(Connection db)
    : m_db(std::move(db)), m_wal_path(sqlite3_filename_wal(sqlite3_db_filename(m_db.handle(), "main"))) {}

bool ChangeProbe::changed_elsewhere() {
    // This process's commits first: one counted after the header was read would be taken as
    // another's, which only costs a read, never a missed change. (Commands run on the thread that
    // asks, so theirs are all counted by now.)
    const std::uint64_t own = g_own_commits.load(std::memory_order_relaxed);
    const std::optional<WalState> state = wal_state(m_db);
    if (!state)
        return true; // compared with the last state read, next time

    const std::uint32_t commits = state->commits();
    const bool first = !m_commits.has_value();
    const std::uint64_t made = first ? 0 : static_cast<std::uint32_t>(commits - *m_commits);
    const std::uint64_t own_made = own - m_own;
    m_commits = commits;
    m_own = own;
    return !first && made > own_made;
}

} // namespace wisp::db
