// Every SQLite call a store command makes is failed in turn (the wrapper's fault seam): the
// command answers an error, never a crash or a success, and leaves the database as it found it.
#include "store/db.h"
#include "store_fixture.h"

#include <functional>

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

namespace {

const char* const kTables[] = {"local_queue",  "local_outbox",    "local_commits",
                               "local_proofs", "cache_workspace", "local_settings"};

} // namespace

class StoreFaults : public StoreTest {
protected:
    // Thousands of small commits, each waiting for the disk: on a memory file system where there
    // is one, since what is tested is what the commands leave behind, not the disk.
    void SetUp() override {
        std::error_code ec;
        if (fs::is_directory("/dev/shm", ec))
            setenv("TMPDIR", "/dev/shm", 1);
        StoreTest::SetUp();
        unsetenv("TMPDIR");
    }

    void TearDown() override {
        db::fault_seam::reset();
        StoreTest::TearDown();
    }

    // Every row of every table, as a separate connection reads them.
    Json snapshot() const {
        Json out = Json::object();
        for (const char* table : kTables)
            out[table] = rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid");
        return out;
    }

    // An entry on the server with an edit queued, one deleted there, one new, one in a commit.
    void setup_store() {
        stage("on-server");
        stage("removed");
        stage("new");
        stage("committed");
        ok("queue_mark_synced", {{"clientLogIds", {"on-server", "removed", "committed"}}});
        ok("queue_edit", {{"clientLogId", "on-server"}, {"rawText", "edited"}});
        ok("queue_delete", {{"clientLogId", "removed"}});
        ok("commit_create_local",
           {{"commit",
             {{"id", "c0"}, {"summary", "s"}, {"commitType", "output"}, {"clientLogIds", {"committed"}}}},
            {"proofs", Json::array()}});
    }
};

TEST_F(StoreFaults, EveryFailedCallFailsTheCommandAndChangesNothing) {
    struct Case {
        const char* command;
        Json args;
    };
    const Json remote = Json::parse(R"([{"serverId": "S1", "clientLogId": "on-server", "rawText": "t",
                                         "source": "web", "createdAt": "c"},
                                        {"serverId": "S9", "clientLogId": "made-elsewhere", "rawText": "t",
                                         "source": "web", "createdAt": "c"}])");
    const Case cases[] = {
        {"stage_micro_log", {{"clientLogId", "captured"}, {"rawText", "a capture"}}},
        {"queue_edit", {{"clientLogId", "on-server"}, {"rawText", "edited again"}}},
        {"queue_delete", {{"clientLogId", "on-server"}}},
        {"queue_list_pending", {{"limit", 10}}},
        {"queue_reconcile", {{"remote", remote}}},
        {"outbox_done", {{"id", 2}}},
        {"commit_create_local",
         {{"commit", {{"id", "c1"}, {"summary", "s"}, {"commitType", "output"}, {"clientLogIds", {"new"}}}},
          {"proofs", Json::parse(R"([{"id": "p1", "kind": "link", "url": "https://x.example/"}])")}}},
        {"commit_mark_synced", {{"id", "c0"}, {"shortHash", "abc1234"}}},
    };
    // The store every case starts from, copied afresh for each failing call.
    setup_store();
    const fs::path start = m_root / "start";
    fs::copy(m_home, start, fs::copy_options::recursive);
    const Json before = snapshot();
    auto fresh_home = [&] {
        fs::remove_all(m_home);
        fs::copy(start, m_home, fs::copy_options::recursive);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // How many calls the command makes when nothing fails.
        fresh_home();
        db::fault_seam::reset();
        ASSERT_EQ(call(c.command, c.args).kind(), bridge::Response::Kind::Value);
        const std::int64_t reached = db::fault_seam::calls();
        ASSERT_GT(reached, 0);

        for (std::int64_t i = 1; i <= reached; ++i) {
            SCOPED_TRACE("failing call " + std::to_string(i) + " of " + std::to_string(reached));
            fresh_home();
            db::fault_seam::reset();
            db::fault_seam::fail_call(i);
            const auto failed = call(c.command, c.args);
            db::fault_seam::reset();
            EXPECT_EQ(failed.kind(), bridge::Response::Kind::Error);
            EXPECT_EQ(failed.text(), "disk I/O error");
            EXPECT_EQ(snapshot(), before);
            // Nothing is stuck: the same command goes through once the disk behaves.
            EXPECT_EQ(call(c.command, c.args).kind(), bridge::Response::Kind::Value);
        }
    }
}
