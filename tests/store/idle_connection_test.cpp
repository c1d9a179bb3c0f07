// The idle connection the app holds: captures never checkpoint while it is held, every commit is
// visible to other connections at once, and it folds the WAL back when writing pauses and at quit.
#include "store/durable_wal.h"
#include "store/idle_connection.h"
#include "store_fixture.h"

#include <chrono>
#include <thread>

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

namespace {

bool wait_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

class IdleConnectionTest : public StoreTest {};

TEST_F(IdleConnectionTest, CapturesLeaveCheckpointsToItAndQuitFoldsTheWalBack) {
    stage("before");
    {
        // No pause long enough: nothing checkpoints while the captures come in.
        auto held = db::IdleConnection::open(std::chrono::hours(1));
        ASSERT_TRUE(held) << held.error();
        EXPECT_TRUE(db::idle_connection_held());
        const auto file_before = fs::file_size(db_path());
        for (int i = 0; i < 300; ++i)
            stage("id-" + std::to_string(i), "entry number " + std::to_string(i));
        EXPECT_EQ(fs::file_size(db_path()), file_before); // every page still in the WAL
        EXPECT_EQ(rows("SELECT count(*), max(raw_text) FROM local_queue"),
                  Json::parse(R"([[301, "entry number 99"]])"));
        EXPECT_EQ(ok("queue_pending_count"), 301);
        EXPECT_EQ((*held)->checkpoints(), 0u);
    }
    // Closed last: what the WAL held is in the database file and the WAL is gone.
    EXPECT_FALSE(db::idle_connection_held());
    EXPECT_FALSE(fs::exists(m_home / "queue.sqlite-wal"));
    EXPECT_EQ(rows("SELECT count(*) FROM local_queue"), Json::parse("[[301]]"));
    EXPECT_EQ(rows("PRAGMA integrity_check"), Json::parse(R"([["ok"]])"));
}

TEST_F(IdleConnectionTest, APauseInTheWritingCheckpointsAndStartsTheLogAfresh) {
    auto held = db::IdleConnection::open(std::chrono::milliseconds(300), 1);
    ASSERT_TRUE(held) << held.error();
    const auto file_before = fs::file_size(db_path());
    for (int i = 0; i < 5; ++i)
        stage("first-" + std::to_string(i));
    ASSERT_TRUE(wait_until([&] { return (*held)->checkpoints() >= 1; }));
    EXPECT_GT(fs::file_size(db_path()), file_before);
    // The log holds only the one page that started it afresh, so the next capture writes no log
    // header of its own.
    EXPECT_EQ(rows("PRAGMA wal_checkpoint(PASSIVE)"), Json::parse("[[0, 1, 1]]"));

    for (int i = 0; i < 5; ++i)
        stage("second-" + std::to_string(i));
    EXPECT_EQ(ok("queue_pending_count"), 10);
    EXPECT_EQ(rows("SELECT count(*) FROM local_queue"), Json::parse("[[10]]"));
    EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[1]]"));
}

TEST_F(IdleConnectionTest, OnlyTheWalItHoldsCountsAsFlushedToItsDirectory) {
    stage("before");
    const std::string wal = (m_home / "queue.sqlite-wal").string();
    {
        auto held = db::IdleConnection::open(std::chrono::hours(1));
        ASSERT_TRUE(held) << held.error();
        // Its thread flushes the directory, then the commands' connections reuse that flush.
        ASSERT_TRUE(wait_until([&] { return db::wal_known_durable(wal.c_str()); }));
        EXPECT_FALSE(db::wal_known_durable((m_home / "other.sqlite-wal").c_str()));
        for (int i = 0; i < 20; ++i)
            stage("held-" + std::to_string(i));
        EXPECT_EQ(ok("queue_pending_count"), 21);
    }
    // Closed last, it removed the WAL: the next one is a new file, flushed as SQLite does.
    EXPECT_FALSE(db::wal_known_durable(wal.c_str()));
    stage("after");
    EXPECT_EQ(rows("SELECT count(*) FROM local_queue"), Json::parse("[[22]]"));

    // Another file at the recorded path is not the recorded file.
    const fs::path scratch = m_root / "scratch-wal";
    write_file(scratch, "one");
    ASSERT_TRUE(db::note_durable_wal(scratch.string()));
    EXPECT_TRUE(db::wal_known_durable(scratch.c_str()));
    fs::remove(scratch);
    EXPECT_FALSE(db::wal_known_durable(scratch.c_str()));
    write_file(scratch, "two");
    EXPECT_FALSE(db::wal_known_durable(scratch.c_str()));
    ASSERT_TRUE(db::note_durable_wal(scratch.string()));
    EXPECT_FALSE(db::note_durable_wal((m_root / "missing-wal").string()));
    EXPECT_TRUE(db::wal_known_durable(scratch.c_str())); // a failed note keeps the one before
    db::forget_durable_wal();
    EXPECT_FALSE(db::wal_known_durable(scratch.c_str()));
}
