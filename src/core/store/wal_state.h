#pragma once

#include "store/db.h"

#include <array>
#include <cstdint>
#include <optional>

namespace wisp::db {

// Which committed state a WAL database is in, as the header of its shared wal-index names it.
//
// Every commit, by any connection in any process, writes a new header: its change counter goes up
// by one, and the frame count and the running checksum of the WAL change with it. A checkpoint that
// starts the WAL afresh writes a new header too (new salts) without changing what the database
// holds. Two equal headers therefore name the same content, and a header that differs may or may
// not: equality is the only conclusion to draw.
class WalState {
public:
    bool operator==(const WalState&) const = default;
    // Commits since the wal-index was built; grows by exactly one with each commit.
    std::uint32_t commits() const;

private:
    friend std::optional<WalState> wal_state(Connection& db);
    std::array<unsigned char, 48> m_header{};
};

// The header as it stands now, for the main database of `db`, a connection in WAL mode that has
// read it at least once (so that its wal-index is mapped). None when there is no wal-index, or when
// a writer is changing the header at that moment. Under the write lock nothing changes it.
std::optional<WalState> wal_state(Connection& db);

} // namespace wisp::db
