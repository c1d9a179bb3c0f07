#include "store/wal_state.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace wisp::db {

namespace {

// The wal-index's pages are this size; the header is at the start of the first, twice.
constexpr int kWalIndexPage = 32768;
constexpr std::size_t kHeader = 48;
constexpr std::size_t kVersionAt = 0;   // u32, the wal-index format
constexpr std::size_t kCommitsAt = 8;   // u32, the change counter
constexpr std::size_t kIsInitAt = 12;   // u8, set once the header is valid
constexpr std::size_t kChecksumAt = 40; // u32 x 2, over the bytes before it
// The only wal-index format there has been; SQLite refuses a header of any other.
constexpr std::uint32_t kWalIndexVersion = 3007000;

std::uint32_t u32_at(const std::array<unsigned char, kHeader>& header, std::size_t at) {
    std::uint32_t n = 0;
    std::memcpy(&n, header.data() + at, sizeof n); // native byte order, as written
    return n;
}

// The header's own checksum, as SQLite computes and checks it (over 32-bit words in native order).
bool checksum_holds(const std::array<unsigned char, kHeader>& header) {
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    for (std::size_t at = 0; at < kChecksumAt; at += 8) {
        s1 += u32_at(header, at) + s2;
        s2 += u32_at(header, at + 4) + s1;
    }
    return s1 == u32_at(header, kChecksumAt) && s2 == u32_at(header, kChecksumAt + 4);
}

} // namespace

std::uint32_t WalState::commits() const {
    return u32_at(m_header, kCommitsAt);
}

std::optional<WalState> wal_state(Connection& db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return std::nullopt;
    char journal[8] = {};
    {
        // Only a WAL database has a wal-index to read; asking for one of another would make it.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.handle(), "PRAGMA main.journal_mode", -1, &st, nullptr) != SQLITE_OK)
            return std::nullopt;
        if (sqlite3_step(st) == SQLITE_ROW) {
            if (const auto* mode = sqlite3_column_text(st, 0))
                std::strncpy(journal, reinterpret_cast<const char*>(mode), sizeof journal - 1);
        }
        sqlite3_finalize(st);
    }
    if (std::strcmp(journal, "wal") != 0)
        return std::nullopt;
    void volatile* region = nullptr;
    // The first page is mapped already (the connection has read the database): this hands it back.
    if (file->pMethods->xShmMap(file, 0, kWalIndexPage, 0, &region) != SQLITE_OK || !region)
        return std::nullopt;
    // A writer fills the second copy, then the first; reading the first, then the second, and
    // finding them equal rules out catching it half-way (SQLite's own readers do the same).
    const auto* bytes = static_cast<const volatile unsigned char*>(region);
    WalState first;
    std::array<unsigned char, kHeader> second{};
    for (std::size_t i = 0; i < kHeader; ++i)
        first.m_header[i] = bytes[i];
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (std::size_t i = 0; i < kHeader; ++i)
        second[i] = bytes[kHeader + i];
    // Equal copies can still be a header SQLite would not trust (one it is rebuilding, or of
    // another format): it reads neither, and neither is a state to remember a count by.
    if (first.m_header != second || first.m_header[kIsInitAt] == 0 ||
        u32_at(first.m_header, kVersionAt) != kWalIndexVersion || !checksum_holds(first.m_header))
        return std::nullopt;
    return first;
}

} // namespace wisp::db
