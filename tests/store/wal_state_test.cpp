// The committed state read from the wal-index header, which the remembered waiting count trusts:
// only a header SQLite itself would read names a state.
#include "store/queue.h"
#include "store/wal_state.h"
#include "store_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>

using namespace wisp;
using wisp::testing::StoreTest;

namespace {

constexpr std::size_t kHeaderBytes = 48;

std::uint32_t word(const std::array<unsigned char, kHeaderBytes>& h, std::size_t at) {
    std::uint32_t n = 0;
    std::memcpy(&n, h.data() + at, 4);
    return n;
}

void set_word(std::array<unsigned char, kHeaderBytes>& h, std::size_t at, std::uint32_t n) {
    std::memcpy(h.data() + at, &n, 4);
}

// SQLite's checksum of the header's first 40 bytes, stored after them.
void seal(std::array<unsigned char, kHeaderBytes>& h) {
    std::uint32_t s1 = 0;
    std::uint32_t s2 = 0;
    for (std::size_t at = 0; at < 40; at += 8) {
        s1 += word(h, at) + s2;
        s2 += word(h, at + 4) + s1;
    }
    set_word(h, 40, s1);
    set_word(h, 44, s2);
}

} // namespace

class WalStateTest : public StoreTest {};

TEST_F(WalStateTest, AHeaderSQLiteWouldNotReadNamesNoState) {
    stage("first");
    auto db = queue::open();
    ASSERT_TRUE(db) << db.error();
    ASSERT_TRUE(db->exec("SELECT count(*) FROM local_queue")); // maps the wal-index
    ASSERT_TRUE(db::wal_state(*db).has_value());

    const int shm = ::open((m_home / "queue.sqlite-shm").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(shm, 0);
    std::array<unsigned char, kHeaderBytes> good{};
    ASSERT_EQ(::pread(shm, good.data(), good.size(), 0), ssize_t(kHeaderBytes));
    // Both copies are written alike, so only the checks of the header itself can tell.
    const auto write_both = [shm](const std::array<unsigned char, kHeaderBytes>& h) {
        ASSERT_EQ(::pwrite(shm, h.data(), h.size(), 0), ssize_t(kHeaderBytes));
        ASSERT_EQ(::pwrite(shm, h.data(), h.size(), kHeaderBytes), ssize_t(kHeaderBytes));
    };

    struct Case {
        const char* what;
        std::array<unsigned char, kHeaderBytes> header;
    };
    auto other_version = good;
    set_word(other_version, 0, 3007001);
    seal(other_version);
    auto bad_checksum = good;
    set_word(bad_checksum, 8, word(good, 8) + 1); // another change count, the checksum left as it was
    auto resealed = bad_checksum;
    seal(resealed);
    const Case cases[] = {{"another format", other_version}, {"a checksum that does not hold", bad_checksum}};
    for (const auto& c : cases) {
        write_both(c.header);
        EXPECT_FALSE(db::wal_state(*db).has_value()) << c.what;
    }
    write_both(resealed); // a header SQLite would read: it names a state
    EXPECT_TRUE(db::wal_state(*db).has_value());
    write_both(good);
    ::close(shm);
    EXPECT_EQ(ok("queue_pending_count"), 1);
}
