#include "store/idle_connection.h"

#include "store/durable_wal.h"
#include "store/queue.h"

#include <sqlite3.h>

#include <string>

namespace wisp::db {

namespace {
std::mutex g_held_mutex;
IdleConnection* g_held = nullptr;
} // namespace

void note_commit(int frames) {
    std::lock_guard lock(g_held_mutex);
    if (g_held)
        g_held->committed(frames);
}

bool idle_connection_held() {
    std::lock_guard lock(g_held_mutex);
    return g_held != nullptr;
}

Result<std::unique_ptr<IdleConnection>> IdleConnection::open(std::chrono::milliseconds quiet,
                                                             int checkpoint_frames) {
    // Opened here, on the caller's thread, so that the schema is in place before any command runs.
    auto db = queue::open();
    if (!db)
        return db.take_error();
    std::unique_ptr<IdleConnection> held(new IdleConnection(std::move(*db), quiet, checkpoint_frames));
    std::lock_guard lock(g_held_mutex);
    if (!g_held)
        g_held = held.get();
    return held;
}

IdleConnection::IdleConnection(Connection db, std::chrono::milliseconds quiet, int checkpoint_frames)
    : m_db(std::move(db)), m_wal_path(sqlite3_filename_wal(sqlite3_db_filename(m_db.handle(), "main"))),
      m_quiet(quiet), m_checkpoint_frames(checkpoint_frames) {
    sqlite3_wal_hook(
        m_db.handle(),
        [](void* self, sqlite3*, const char*, int frames) {
            static_cast<IdleConnection*>(self)->m_own_frames = frames;
            return SQLITE_OK;
        },
        this);
    m_thread = std::thread([this] { run(); });
}

IdleConnection::~IdleConnection() {
    {
        std::lock_guard lock(g_held_mutex);
        if (g_held == this)
            g_held = nullptr;
    }
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    forget_durable_wal();
    // Closing last (at quit) checkpoints what is left and removes the WAL; otherwise whichever
    // connection closes last does.
    sqlite3_db_config(m_db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void IdleConnection::committed(int frames) {
    {
        std::lock_guard lock(m_mutex);
        ++m_commits;
        m_frames = frames;
    }
    m_wake.notify_one();
}

void IdleConnection::run() {
    // Opening the database opened (or created) its WAL, which stays for as long as this connection
    // does; one directory flush now spares every command's first commit its own. Without it they
    // flush as before.
    (void)note_durable_wal(m_wal_path);
    std::unique_lock lock(m_mutex);
    int tries_left = 0; // a checkpoint that a reader kept from finishing is tried again
    for (;;) {
        if (tries_left == 0)
            m_wake.wait(lock, [this] { return m_stopping || m_commits != m_handled; });
        // Wait for a pause in the writing: a checkpoint would compete with a burst of commits for
        // the disk.
        for (;;) {
            const std::uint64_t seen = m_commits;
            if (!m_wake.wait_for(lock, m_quiet, [&] { return m_stopping || m_commits != seen; }))
                break;
            if (m_stopping)
                return;
        }
        m_handled = m_commits;
        if (tries_left == 0 && m_frames < m_checkpoint_frames)
            continue;
        m_frames = 0;
        lock.unlock();
        const bool done = checkpoint();
        lock.lock();
        tries_left = done ? 0 : (tries_left == 0 ? kTries : tries_left - 1);
    }
}

bool IdleConnection::checkpoint() {
    int log = 0;
    int copied = 0;
    // Passive: never waits for nor blocks a writer; what it cannot copy now waits for the next one.
    if (sqlite3_wal_checkpoint_v2(m_db.handle(), "main", SQLITE_CHECKPOINT_PASSIVE, &log, &copied) !=
            SQLITE_OK ||
        log <= 0 || copied != log)
        return false;
    if (!restart_log())
        return false;
    ++m_checkpoints;
    return true;
}

bool IdleConnection::restart_log() {
    // The first commit after a complete checkpoint starts the WAL afresh, writing and flushing a
    // new header before its own frames. Doing that here, by rewriting the header's user_version
    // with the value it holds, keeps that second flush out of the next capture.
    auto tx = Transaction::begin(m_db, Transaction::Mode::Immediate);
    if (!tx)
        return false;
    auto st = m_db.prepare("PRAGMA user_version");
    if (!st)
        return false;
    auto row = st->step();
    if (!row || !*row)
        return false;
    const std::string same = "PRAGMA user_version = " + std::to_string(st->integer(0));
    st->reset();
    // A reader still on the old log makes this append instead; it is then tried again.
    if (!m_db.exec(same.c_str()))
        return false;
    m_own_frames = 0;
    // Started afresh, the log holds this one page.
    return tx->commit().ok() && m_own_frames == 1;
}

} // namespace wisp::db
