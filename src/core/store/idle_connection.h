#pragma once

#include "store/db.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace wisp::db {

// One connection to the database that the app holds, unused, for its whole life.
//
// Every command still opens and closes its own connection, but none of those closes is then the
// last one, so none of them checkpoints the WAL, and no open has to rebuild the WAL's index.
// While it lives, commits on this process's command connections leave checkpointing to it: once
// the WAL holds enough frames and no commit has come for a quiet moment, its own thread copies the
// WAL into the database and starts the log afresh, so that a capture pays for its own commit's
// flush and nothing else. Closing it last (at quit) checkpoints what is left and removes the WAL.
class IdleConnection {
public:
    static constexpr std::chrono::milliseconds kDefaultQuiet{1000};
    // Frames (pages) in the WAL below which a checkpoint is not worth its flushes.
    static constexpr int kDefaultCheckpointFrames = 64;

    // Opens the home directory's database with the schema in place. Without it nothing changes:
    // the commands then checkpoint as SQLite does by default.
    static Result<std::unique_ptr<IdleConnection>> open(std::chrono::milliseconds quiet = kDefaultQuiet,
                                                        int checkpoint_frames = kDefaultCheckpointFrames);

    IdleConnection(const IdleConnection&) = delete;
    IdleConnection& operator=(const IdleConnection&) = delete;
    ~IdleConnection();

    // Checkpoints that copied the whole WAL and started it afresh, so far.
    std::uint64_t checkpoints() const { return m_checkpoints; }

private:
    IdleConnection(Connection db, std::chrono::milliseconds quiet, int checkpoint_frames);
    friend void note_commit(int frames);
    void committed(int frames);
    void run();
    bool checkpoint();
    bool restart_log();
    static constexpr int kTries = 3;

    Connection m_db; // used only by m_thread once it runs
    const std::string m_wal_path;
    const std::chrono::milliseconds m_quiet;
    const int m_checkpoint_frames;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::uint64_t m_commits = 0;
    std::uint64_t m_handled = 0;
    int m_frames = 0;
    int m_own_frames = 0; // frames in the WAL after this connection's last commit
    std::atomic<std::uint64_t> m_checkpoints{0};
    std::thread m_thread;
};

// Called (through SQLite's WAL hook) after each commit on a command connection opened while an
// idle connection is held, with the frames now in the WAL.
void note_commit(int frames);
// Whether an idle connection is held in this process.
bool idle_connection_held();

} // namespace wisp::db
