#pragma once

#include "common/result.h"
#include "store/db.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace wisp::db {

// Called (through the same WAL hook that tells the idle connection) after each commit on a command
// connection of this process.
void note_own_commit();

// Tells commits that another process made (wispctl, a git hook) from this process's own.
//
// It holds a connection of its own and reads the wal-index header, whose change counter every commit
// by any connection raises by one, and compares that with the commits counted on this process's
// command connections. The counting runs while the app's idle connection is held, so the probe is
// made only then.
class ChangeProbe {
public:
    // Opens the home directory's database; fails while no idle connection is held.
    static Result<std::unique_ptr<ChangeProbe>> open();

    ChangeProbe(const ChangeProbe&) = delete;
    ChangeProbe& operator=(const ChangeProbe&) = delete;

    // The database's WAL, whose writes are the moment to look.
    const std::string& wal_path() const { return m_wal_path; }

    // True when more commits were made since the last call than this process's command
    // connections made: another process wrote (or the idle connection restarted its log, which
    // changes nothing but is not told apart). Also true when the header cannot be read this
    // moment, so that a change is never missed. The first call only takes the state as it is.
    bool changed_elsewhere();

private:
    explicit ChangeProbe(Connection db);

    Connection m_db;
    std::string m_wal_path;
    std::optional<std::uint32_t> m_commits;
    std::uint64_t m_own = 0;
};

} // namespace wisp::db
