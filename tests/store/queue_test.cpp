// The staging queue through its commands.
#include "store_fixture.h"

#include "store/db.h"

#include <cmath>

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

namespace {

// Arguments for commit_create_local: one commit that takes up the given entries, with an empty
// list of proofs. A braced list such as {"committed"} becomes a JSON array of strings here.
Json new_commit(const std::string& id, Json client_log_ids, const std::string& summary = "did things") {
    return {{"commit",
             {{"id", id}, {"summary", summary}, {"commitType", "output"}, {"clientLogIds", client_log_ids}}},
            {"proofs", Json::array()}};
}

} // namespace

// Fixture for the queue commands. The tests change state through the commands and then compare the
// tables directly with SQL, so both the answers and the stored rows are held to account.
class Queue : public StoreTest {
protected:
    // One entry in each state an entry can be in.
    void stage_every_state() {
        // Rows get their ids in this order, and the tests list them by id, so reordering these
        // lines changes the expected lists.
        stage("new");
        stage("on-server");
        stage("deleted");
        stage("committed");
        stage("committed-on-server");
        // Marking comes before deleting: a deleted entry that was synced keeps its row, flagged as
        // deleted, and queues a "delete" in the outbox. Deleted while still unsent, it would
        // vanish and this state would be lost.
        ok("queue_mark_synced", {{"clientLogIds", {"on-server", "deleted", "committed-on-server"}}});
        ok("queue_delete", {{"clientLogId", "deleted"}});
        ok("commit_create_local", new_commit("c1", {"committed"}));
        ok("commit_create_local", new_commit("c2", {"committed-on-server"}));
    }

    // Keeps the order of the records, so comparing the result checks the sorting of a listing as
    // well as its members.
    static Json ids(const Json& records) {
        Json out = Json::array();
        for (const auto& r : records)
            out.push_back(r["clientLogId"]);
        return out;
    }
};

TEST_F(Queue, StagingTrimsStoresAndAnswersTheCaptureResult) {
    const Json r = ok("stage_micro_log", {{"clientLogId", "id-1"},
                                          {"rawText", " \t shipped the bar\n"},
                                          {"githubPrUrl", " https://x/pull/1 "}});

    ASSERT_TRUE(r.is_object());
    // The keys are collected into a vector because their order is part of the answer being
    // checked, not just their presence.
    std::vector<std::string> keys;
    for (const auto& item : r.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"clientLogId", "rawText", "latencyMs", "totalPendingCount",
                                              "flushedToCloud"}));
    EXPECT_EQ(r["clientLogId"], "id-1");
    EXPECT_EQ(r["rawText"], "shipped the bar");
    ASSERT_TRUE(r["latencyMs"].is_number_float());
    const double latency = r["latencyMs"].get<double>();
    EXPECT_GE(latency, 0.0);
    // A value with two decimals, such as 1.23, gives 123 when multiplied by 100, while 1.234 gives
    // 123.4 and fails. The tolerance only absorbs floating point error.
    EXPECT_NEAR(latency * 100, std::round(latency * 100), 1e-6); // two decimals at most
    EXPECT_EQ(r["totalPendingCount"], 1);
    EXPECT_TRUE(r["totalPendingCount"].is_number_integer());
    EXPECT_EQ(r["flushedToCloud"], false);

    // created_at is selected last, as column 11, because its value changes with each run: it is
    // checked by its form and then erased, and the other columns keep their positions for the
    // exact comparison. The expected row also shows that only the text is trimmed; the link keeps
    // its surrounding spaces.
    const Json row =
        rows("SELECT client_log_id, raw_text, source, artifact_id, github_pr_url, synced, synced_at, "
             "server_id, deleted, commit_local_id, updated_at, created_at FROM local_queue");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][11].is_string() && is_time_stamp(row[0][11]), true) << row.dump();
    Json without_time = row[0];
    without_time.erase(11);
    EXPECT_EQ(without_time,
              Json::parse(R"(["id-1", "shipped the bar", "desktop", null, " https://x/pull/1 ", 0,
                                             null, null, 0, null, null])"));
}

TEST_F(Queue, StagingAnExistingIdChangesNothingButStillAnswers) {
    stage("id-1", "first text");
    // The answer repeats this call's trimmed text although the stored row keeps the first text, so
    // the answer cannot be taken as proof of what the row holds. The count stays at 1 because no
    // row was added.
    const Json again = ok("stage_micro_log", {{"clientLogId", "id-1"}, {"rawText", "  second text  "}});
    EXPECT_EQ(again["clientLogId"], "id-1");
    EXPECT_EQ(again["rawText"], "second text");
    EXPECT_EQ(again["totalPendingCount"], 1);
    EXPECT_EQ(rows("SELECT raw_text FROM local_queue"), Json::parse(R"([["first text"]])"));

    // Blank text is not refused by staging (unlike editing).
    EXPECT_EQ(ok("stage_micro_log", {{"clientLogId", "id-2"}, {"rawText", " \u3000 "}})["rawText"], "");
    // U+3000 is the ideographic space, so trimming must cover Unicode white space and not only
    // ASCII. What remains is stored as an empty string, not as NULL.
    EXPECT_EQ(rows("SELECT raw_text FROM local_queue WHERE client_log_id = 'id-2'"),
              Json::parse(R"([[""]])"));
}

TEST_F(Queue, StagingThatBreaksARuleOfALaterReleasesTableFailsAndStoresNothing) {
    // A later release that rebuilt local_queue with rules of its own: a capture those rules refuse
    // must be reported as failed, never answered as stored.
    struct Case {
        const char* extra;    // the rebuilt table's additional declaration
        const char* expected; // SQLite's text
    };
    // The first rule fails because a capture gives no value for a column it does not know, and the
    // column has no default. The second fails because "a line" has 6 characters. SQLite's INSERT
    // OR IGNORE skips a row for either reason just as it does for a duplicate id, so ignoring
    // duplicates that way would hide these failures.
    const Case cases[] = {
        {"workspace TEXT NOT NULL", "NOT NULL constraint failed: local_queue.workspace"},
        {"CHECK (length(raw_text) < 4)", "CHECK constraint failed: length(raw_text) < 4"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty home, and the table is created before any command runs,
        // so the commands meet an existing database with version 2 rather than creating their own.
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        sql(std::string(
                "CREATE TABLE local_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, client_log_id TEXT NOT "
                "NULL UNIQUE, raw_text TEXT NOT NULL, source TEXT NOT NULL DEFAULT 'desktop', "
                "artifact_id TEXT, github_pr_url TEXT, created_at TEXT NOT NULL, synced INTEGER NOT "
                "NULL DEFAULT 0, synced_at TEXT, server_id TEXT, deleted INTEGER NOT NULL DEFAULT 0, "
                "commit_local_id TEXT, updated_at TEXT, sent_at TEXT, ") +
            c.extra + "); PRAGMA user_version = 2;");

        EXPECT_EQ(error("stage_micro_log", {{"clientLogId", "id-1"}, {"rawText", "a line"}}), c.expected)
            << c.extra;
        EXPECT_EQ(rows("SELECT count(*) FROM local_queue"), Json::parse("[[0]]")) << c.extra;
        // The version must not be set back: the database belongs to a later release, and a failed
        // capture leaves its schema number alone.
        EXPECT_EQ(rows("PRAGMA user_version"), Json::parse("[[2]]")) << c.extra;
    }
}

// The count is a sum of three tables: unsynced entries, outbox rows and pending commits. At the
// end these are b, the update queued by editing a, and commit c, which makes 3. An entry and the
// commit that holds it both count.
TEST_F(Queue, WaitingCountAddsEntriesOutboxRowsAndPendingCommits) {
    EXPECT_EQ(ok("queue_pending_count"), 0);
    stage("a");
    EXPECT_EQ(ok("queue_pending_count"), 1);
    stage("b");
    ok("queue_mark_synced", {{"clientLogIds", {"a"}}});
    EXPECT_EQ(ok("queue_pending_count"), 1);
    ok("queue_edit", {{"clientLogId", "a"}, {"rawText", "edited"}}); // an outbox row
    EXPECT_EQ(ok("queue_pending_count"), 2);
    ok("commit_create_local", new_commit("c", {"b"})); // b is still counted, and so is the commit
    EXPECT_EQ(ok("queue_pending_count"), 3);
}

// With a connection held open, as the app holds one, a capture remembers the count it answered and
// the next capture or count answers from it while nothing else has written. Whatever another
// connection does in between, the count answered is the count of what the database holds.
TEST_F(Queue, WaitingCountAnsweredWithoutCountingIsAlwaysTheCountOfTheRows) {
    stage("first");
    sqlite3* held = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &held), SQLITE_OK);
    // sqlite3_open() does not touch the file until it is needed, so this query makes the
    // connection really attach to the database. While it stays attached, a command closing its own
    // connection is not the last one out, and SQLite does not fold the WAL back and delete it.
    ASSERT_EQ(sqlite3_exec(held, "SELECT COUNT(*) FROM local_queue", nullptr, nullptr, nullptr), SQLITE_OK);
    // The reference value: the same three-part sum, computed from the rows each time and never
    // from anything remembered.
    const auto counted = [&] {
        return rows("SELECT (SELECT COUNT(*) FROM local_queue WHERE synced = 0) + (SELECT COUNT(*) FROM "
                    "local_outbox) + (SELECT COUNT(*) FROM local_commits WHERE status = 'pending')")[0][0]
            .get<std::int64_t>();
    };
    // The SQLite calls one capture makes: fewer when it answers from what it remembered.
    int n = 0;
    // The seam's counter starts at zero here and is read after the capture and the count that
    // follows it, so the result covers this whole body. It means something only when compared with
    // another run of the same lambda.
    const auto capture_calls = [&] {
        db::fault_seam::reset();
        const auto r = ok("stage_micro_log", {{"clientLogId", "e" + std::to_string(++n)}, {"rawText", "x"}});
        EXPECT_EQ(r["totalPendingCount"], counted()) << "capture " << n;
        EXPECT_EQ(ok("queue_pending_count"), counted()) << "after capture " << n;
        return db::fault_seam::calls();
    };
    const std::int64_t counting = capture_calls(); // nothing remembered yet
    EXPECT_LT(capture_calls(), counting);          // this one is answered from the last

    // These statements run on the held connection and bypass the commands, so nothing tells the
    // commands that their remembered count is out of date. Some change the count: the queue holds
    // first, e1 and e2, so the first insert takes it from 3 to 4. Others, the rollback and the
    // checkpoint, leave the count as it was but still touch the database or its log.
    const struct {
        const char* what;
        const char* statements;
    } others[] = {
        {"stages an entry", "INSERT INTO local_queue (client_log_id, raw_text, source, created_at, synced) "
                            "VALUES ('other', 'x', 'desktop', 'now', 0)"},
        {"marks entries synced", "UPDATE local_queue SET synced = 1 WHERE client_log_id IN ('first', 'e1')"},
        {"queues an outbox row", "INSERT INTO local_outbox (op, client_log_id, payload, created_at) "
                                 "VALUES ('delete', 'first', '{}', 'now')"},
        {"writes and rolls back", "BEGIN; DELETE FROM local_queue; ROLLBACK"},
        {"starts the WAL afresh", "PRAGMA wal_checkpoint(TRUNCATE)"},
        {"removes every entry", "DELETE FROM local_queue; DELETE FROM local_outbox"},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.what);
        ASSERT_EQ(sqlite3_exec(held, other.statements, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(held);
        // Asked right after the foreign write, when a stale remembered count would show. The next
        // capture may have to count again and remembers its result; the one after that must be
        // cheaper than the baseline, which shows that remembering resumes after each kind of
        // interruption.
        EXPECT_EQ(ok("queue_pending_count"), counted());
        capture_calls();
        EXPECT_LT(capture_calls(), counting);
    }
    // An id staged before changes nothing, and what is remembered still holds.
    ok("stage_micro_log", {{"clientLogId", "e1"}, {"rawText", "again"}});
    EXPECT_EQ(ok("queue_pending_count"), counted());
    capture_calls();
    sqlite3_close(held);
}

TEST_F(Queue, ListingsFollowTheEntryStates) {
    stage_every_state();

    // Staged means neither deleted nor committed, whether or not the entry is already on the
    // server. "on-server" is therefore listed, with synced set to true.
    const Json staged = ok("queue_list_staged");
    EXPECT_EQ(ids(staged), Json::parse(R"(["new", "on-server"])"));
    EXPECT_EQ(staged[1]["synced"], true);
    const Json first = staged[0];
    EXPECT_TRUE(is_time_stamp(first["createdAt"]));
    // The time stamp is copied from the answer because it cannot be predicted; its form was
    // checked just above. The other values and the order of the fields are fixed.
    Json expected = {{"clientLogId", "new"},
                     {"rawText", "entry"},
                     {"source", "desktop"},
                     {"githubPrUrl", nullptr},
                     {"createdAt", first["createdAt"]},
                     {"synced", false}};
    EXPECT_EQ(first.dump(), expected.dump()); // dump() compares key order too

    // Pending means not yet sent as synced, which includes "committed": being part of a commit
    // does not stop an entry from going to the server. The limit takes the oldest entries first.
    EXPECT_EQ(ids(ok("queue_list_pending", {{"limit", 10}})), Json::parse(R"(["new", "committed"])"));
    EXPECT_EQ(ids(ok("queue_list_pending", {{"limit", 1}})), Json::parse(R"(["new"])"));
    // Zero is a valid limit and gives an empty list, while a negative one is rejected as an
    // invalid argument.
    EXPECT_EQ(ok("queue_list_pending", {{"limit", 0}}), Json::array());
    const Json pending = ok("queue_list_pending", {{"limit", 1}})[0];
    // A pending record has the same fields in the same order, without "synced", which could only
    // be false in this listing.
    expected.erase("synced");
    EXPECT_EQ(pending.dump(), expected.dump());
}

TEST_F(Queue, EditRefusesBlankTextAndEntriesNoLongerStaged) {
    stage_every_state();
    // Whole rows are kept, time stamps included, so even a refused edit that only touched
    // updated_at would be noticed.
    const Json before = rows("SELECT * FROM local_queue ORDER BY id");
    struct Case {
        const char* id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"new", " \t\n", "An entry cannot be empty."},
        {"missing", "", "An entry cannot be empty."}, // blank text is refused before any lookup
        {"missing", "text", "That entry is no longer staged."},
        {"deleted", "text", "That entry is no longer staged."},
        {"committed", "text", "That entry is no longer staged."},
        {"committed-on-server", "text", "That entry is no longer staged."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error("queue_edit", {{"clientLogId", c.id}, {"rawText", c.text}}), c.message) << c.id;
    for (const char* id : {"missing", "deleted", "committed", "committed-on-server"})
        EXPECT_EQ(error("queue_delete", {{"clientLogId", id}}), "That entry is no longer staged.") << id;
    EXPECT_EQ(rows("SELECT * FROM local_queue ORDER BY id"), before);
    // The only outbox row is the one left by setting up the states; refused edits and deletions
    // queue nothing for the server.
    EXPECT_EQ(rows("SELECT op, client_log_id FROM local_outbox"), Json::parse(R"([["delete", "deleted"]])"));
}

TEST_F(Queue, EditOfAnEntryOnTheServerKeepsOneUpdateWithTheLatestText) {
    stage("local");
    stage("remote");
    ok("stage_micro_log", {{"clientLogId", "linked"}, {"rawText", "t"}, {"githubPrUrl", "https://x/pull/2"}});
    // Only "remote" is marked as synced, so only its edits have to reach the server. The edits of
    // "local" and "linked" change their rows and leave the outbox empty.
    ok("queue_mark_synced", {{"clientLogIds", {"remote"}}});

    EXPECT_EQ(ok("queue_edit", {{"clientLogId", "local"}, {"rawText", "  local edit "}}), nullptr);
    EXPECT_EQ(ok("queue_edit", {{"clientLogId", "remote"}, {"rawText", "a"}}), nullptr);
    EXPECT_EQ(
        ok("queue_edit", {{"clientLogId", "remote"}, {"rawText", "b"}, {"githubPrUrl", "https://x/pull/9"}}),
        nullptr);
    // githubPrUrl left out counts as null and clears the link.
    EXPECT_EQ(ok("queue_edit", {{"clientLogId", "linked"}, {"rawText", "t2"}}), nullptr);

    EXPECT_EQ(rows("SELECT client_log_id, raw_text, github_pr_url, updated_at IS NOT NULL FROM local_queue "
                   "ORDER BY id"),
              Json::parse(R"([["local", "local edit", null, 1], ["remote", "b", "https://x/pull/9", 1],
                              ["linked", "t2", null, 1]])"));
    // Two edits leave one row: the update carrying "b" took the place of the one carrying "a". The
    // payload is compared as text, so the order of its keys matters too.
    EXPECT_EQ(
        rows("SELECT op, client_log_id, payload FROM local_outbox"),
        Json::parse(R"([["update", "remote", "{\"githubPrUrl\":\"https://x/pull/9\",\"rawText\":\"b\"}"]])"));

    // The payload always describes the full new state: the omitted link is written as an explicit
    // null, which tells the server to clear the earlier one instead of leaving it alone.
    ok("queue_edit", {{"clientLogId", "remote"}, {"rawText", "a"}});
    EXPECT_EQ(rows("SELECT payload FROM local_outbox"),
              Json::parse(R"([["{\"githubPrUrl\":null,\"rawText\":\"a\"}"]])"));
}

TEST_F(Queue, DeleteRemovesLocalEntriesAndQueuesDeletionOfServerEntries) {
    stage("local");
    stage("remote");
    ok("queue_mark_synced", {{"clientLogIds", {"remote"}}});
    ok("queue_edit", {{"clientLogId", "remote"}, {"rawText", "changed"}});
    // One for the unsynced "local" and one for the update queued by editing "remote", which itself
    // no longer counts as an entry. Deleting "local" then brings the count to 1.
    EXPECT_EQ(ok("queue_pending_count"), 2);

    EXPECT_EQ(ok("queue_delete", {{"clientLogId", "local"}}), nullptr);
    EXPECT_EQ(ok("queue_pending_count"), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM local_queue WHERE client_log_id = 'local'"), Json::parse("[[0]]"));

    EXPECT_EQ(ok("queue_delete", {{"clientLogId", "remote"}}), nullptr);
    EXPECT_EQ(ok("queue_list_staged"), Json::array());
    EXPECT_EQ(rows("SELECT deleted FROM local_queue WHERE client_log_id = 'remote'"), Json::parse("[[1]]"));
    // The deletion replaces the queued update, since sending new text for an entry about to be
    // removed would be pointless. Its payload is empty because client_log_id already names the
    // entry.
    EXPECT_EQ(rows("SELECT op, client_log_id, payload FROM local_outbox"),
              Json::parse(R"([["delete", "remote", "{}"]])"));
    EXPECT_EQ(error("queue_delete", {{"clientLogId", "remote"}}), "That entry is no longer staged.");
}

// Once listed for sending, an entry may be on the server before any answer says so (the answer
// was lost, or is still on its way): its edits and deletions are queued for the server too.
TEST_F(Queue, EntriesListedForSendingQueueTheirEditsAndDeletions) {
    // The two "sent" ids are staged first so that the listing below, limited to 2, picks exactly
    // them.
    for (const char* id : {"sent-edited", "sent-deleted", "unsent-edited", "unsent-deleted"})
        stage(id);
    EXPECT_EQ(ids(ok("queue_list_pending", {{"limit", 2}})),
              Json::parse(R"(["sent-edited", "sent-deleted"])"));
    // Listing is not a pure read: it stamps sent_at on the rows it returns, and on no others. That
    // stamp is what separates the two groups in the edits and deletions that follow, as all four
    // are still unsynced.
    EXPECT_EQ(rows("SELECT client_log_id, sent_at IS NOT NULL FROM local_queue ORDER BY id"),
              Json::parse(R"([["sent-edited", 1], ["sent-deleted", 1], ["unsent-edited", 0],
                              ["unsent-deleted", 0]])"));

    ok("queue_edit", {{"clientLogId", "sent-edited"}, {"rawText", "new text"}});
    ok("queue_edit", {{"clientLogId", "unsent-edited"}, {"rawText", "new text"}});
    ok("queue_delete", {{"clientLogId", "sent-deleted"}});
    ok("queue_delete", {{"clientLogId", "unsent-deleted"}});

    // Both deleted rows are gone at once; the sent ones leave word for the server.
    EXPECT_EQ(rows("SELECT client_log_id, raw_text, synced FROM local_queue ORDER BY id"),
              Json::parse(R"([["sent-edited", "new text", 0], ["unsent-edited", "new text", 0]])"));
    // The unsent pair leaves nothing here: its edit travels with the entry when that is first
    // sent, and its deletion concerns a row the server was never given.
    EXPECT_EQ(rows("SELECT op, client_log_id, payload FROM local_outbox ORDER BY id"),
              Json::parse(R"([["update", "sent-edited", "{\"githubPrUrl\":null,\"rawText\":\"new text\"}"],
                              ["delete", "sent-deleted", "{}"]])"));
    // Still sent with the next batch, whatever the server had.
    EXPECT_EQ(ids(ok("queue_list_pending", {{"limit", 10}})),
              Json::parse(R"(["sent-edited", "unsent-edited"])"));
    // Two unsynced entries plus two outbox rows. "sent-edited" counts twice, once as an entry
    // still to be sent and once for its queued update.
    EXPECT_EQ(ok("queue_pending_count"), 4);

    // The server lists the deleted entry before it has heard of the deletion: it stays gone here.
    ok("queue_reconcile", {{"remote", Json::parse(R"([{"serverId": "S2", "clientLogId": "sent-deleted",
                                                        "rawText": "entry", "source": "desktop",
                                                        "createdAt": "c"}])")}});
    // The row is already gone, so the "delete" waiting in the outbox is the remaining record that
    // this entry must not come back. Reconciling has to consult it before adding an entry from the
    // server's list.
    EXPECT_EQ(rows("SELECT count(*) FROM local_queue WHERE client_log_id = 'sent-deleted'"),
              Json::parse("[[0]]"));
    // Seeing the entry on the server does not use up the deletion; it stays queued until it is
    // sent.
    EXPECT_EQ(rows("SELECT op FROM local_outbox WHERE client_log_id = 'sent-deleted'"),
              Json::parse(R"([["delete"]])"));
}

TEST_F(Queue, MarkSyncedCountsChangedRowsAndServerIdsAreKeptPerEntry) {
    stage("a");
    stage("b");
    EXPECT_EQ(ok("queue_mark_synced", {{"clientLogIds", Json::array()}}), 0);
    EXPECT_EQ(ok("queue_mark_synced", {{"clientLogIds", {"nope", "neither"}}}), 0);
    // The result adds up the rows changed for each id in turn: "a" 1, "nope" 0, "b" 1, and "a"
    // again 1. A repeated id is counted again, so the number can exceed the number of distinct
    // entries.
    EXPECT_EQ(ok("queue_mark_synced", {{"clientLogIds", {"a", "nope", "b", "a"}}}), 3);
    EXPECT_EQ(rows("SELECT synced, synced_at IS NOT NULL FROM local_queue"), Json::parse("[[1, 1], [1, 1]]"));
    EXPECT_TRUE(is_time_stamp(rows("SELECT synced_at FROM local_queue")[0][0]));

    EXPECT_EQ(ok("queue_server_id", {{"clientLogId", "a"}}), nullptr);
    EXPECT_EQ(ok("queue_set_server_id", {{"clientLogId", "a"}, {"serverId", "srv-1"}}), nullptr);
    // Setting an id on an unknown entry is accepted silently and creates no row. Reading it later
    // gives null, the same answer as for a known entry without a server id.
    EXPECT_EQ(ok("queue_set_server_id", {{"clientLogId", "missing"}, {"serverId", "srv-2"}}), nullptr);
    EXPECT_EQ(ok("queue_server_id", {{"clientLogId", "a"}}), "srv-1");
    EXPECT_EQ(ok("queue_server_id", {{"clientLogId", "missing"}}), nullptr);
}

TEST_F(Queue, ReconcileFollowsTheServersList) {
    stage_every_state();
    stage("also-on-server", "local text");
    ok("queue_mark_synced", {{"clientLogIds", {"also-on-server"}}});

    // "also-on-server" carries a text and source unlike the local ones, so overwriting the local
    // row would show. The other two are new here: their text is kept exactly as the server gives
    // it, without the trimming that staging does, and their creation times are the server's.
    const Json remote = Json::parse(R"([
        {"serverId": "S1", "clientLogId": "also-on-server", "rawText": "server text", "source": "web",
         "createdAt": "2020-01-01T00:00:00Z"},
        {"serverId": "S2", "clientLogId": "from-web", "rawText": " as typed ", "source": "web",
         "githubPrUrl": "https://x/pull/3", "createdAt": "2020-02-02T10:00:00.123Z"},
        {"serverId": "S3", "clientLogId": "from-cli", "rawText": "t", "source": "cli", "githubPrUrl": null,
         "createdAt": "2020-03-03T00:00:00Z", "extra": "ignored"}
    ])");
    EXPECT_EQ(ok("queue_reconcile", {{"remote", remote}}), nullptr);

    // "on-server" is no longer listed by the server: gone. Unsent, deleted and committed entries
    // stay; a known entry only gets its server id. (Local stamps are today's, left out here.)
    EXPECT_EQ(rows("SELECT client_log_id, raw_text, source, github_pr_url, "
                   "CASE WHEN source = 'desktop' THEN NULL ELSE created_at END, synced, server_id, deleted "
                   "FROM local_queue ORDER BY id"),
              Json::parse(R"([
        ["new", "entry", "desktop", null, null, 0, null, 0],
        ["deleted", "entry", "desktop", null, null, 1, null, 1],
        ["committed", "entry", "desktop", null, null, 0, null, 0],
        ["committed-on-server", "entry", "desktop", null, null, 1, null, 0],
        ["also-on-server", "local text", "desktop", null, null, 1, "S1", 0],
        ["from-web", " as typed ", "web", "https://x/pull/3", "2020-02-02T10:00:00.123Z", 1, "S2", 0],
        ["from-cli", "t", "cli", null, "2020-03-03T00:00:00Z", 1, "S3", 0]
    ])"));
    // An entry taken from the server's list is born synced, so it gets a local synced_at although
    // it was never sent from here.
    EXPECT_TRUE(
        is_time_stamp(rows("SELECT synced_at FROM local_queue WHERE client_log_id = 'from-web'")[0][0]));

    // Listed again: known entries keep their rows, and a server id that changed replaces the old one.
    Json again = remote;
    again[0]["serverId"] = "S1b";
    EXPECT_EQ(ok("queue_reconcile", {{"remote", again}}), nullptr);
    EXPECT_EQ(
        rows("SELECT client_log_id, server_id FROM local_queue WHERE synced = 1 AND deleted = 0 ORDER BY id"),
        Json::parse(R"([["committed-on-server", null], ["also-on-server", "S1b"], ["from-web", "S2"],
                              ["from-cli", "S3"]])"));

    // An empty list removes every entry on the server that is neither deleted nor committed.
    EXPECT_EQ(ok("queue_reconcile", {{"remote", Json::array()}}), nullptr);
    // Being committed protects "committed-on-server" even though it is synced and the server does
    // not list it. "new" stays because it was never sent, so its absence from the list says
    // nothing.
    EXPECT_EQ(rows("SELECT client_log_id FROM local_queue ORDER BY id"),
              Json::parse(R"([["new"], ["deleted"], ["committed"], ["committed-on-server"]])"));
}

TEST_F(Queue, ArgumentsAreCheckedBeforeAnythingRuns) {
    stage("kept");
    ok("queue_mark_synced", {{"clientLogIds", {"kept"}}}); // a reconciliation that ran would drop it
    struct Case {
        const char* command;
        Json args;
        std::string message;
    };
    // The expected texts come from the helpers in bridge::Args, so this table fixes which argument
    // is blamed and what was expected, not the exact wording. Two cases have a valid first element
    // and a bad second one: the whole list must be checked before the first element is acted on,
    // and the message gives the position, as in "remote[1].source".
    const Case cases[] = {
        {"queue_list_pending", Json::object(), bridge::Args::missing_message("queue_list_pending", "limit")},
        {"queue_list_pending",
         {{"limit", -1}},
         bridge::Args::invalid_message("queue_list_pending", "limit", "a non-negative integer")},
        {"stage_micro_log",
         {{"clientLogId", "x"}},
         bridge::Args::missing_message("stage_micro_log", "rawText")},
        {"stage_micro_log",
         {{"clientLogId", "x"}, {"rawText", "t"}, {"githubPrUrl", 3}},
         bridge::Args::invalid_message("stage_micro_log", "githubPrUrl", "a string or null")},
        {"queue_mark_synced",
         {{"clientLogIds", {"kept", 1}}},
         bridge::Args::invalid_message("queue_mark_synced", "clientLogIds", "an array of strings")},
        {"queue_reconcile",
         {{"remote", Json::parse(R"([{"serverId": "S", "clientLogId": "new", "rawText": "t", "source": "web",
                                      "createdAt": "c"}, {"serverId": "S2", "clientLogId": "n2", "rawText": "t",
                                      "createdAt": "c"}])")}},
         bridge::Args::missing_message("queue_reconcile", "remote[1].source")},
        {"queue_reconcile",
         {{"remote", Json::array({"not a record"})}},
         bridge::Args::invalid_message("queue_reconcile", "remote", "an array of objects")},
    };
    for (const auto& c : cases) {
        auto r = call(c.command, c.args);
        // Rejected marks arguments that never reached the command, unlike Error, which a command
        // returns for a failure of its own such as blank text in an edit.
        EXPECT_EQ(r.kind(), bridge::Response::Kind::Rejected) << c.command;
        EXPECT_EQ(r.text(), c.message);
    }
    // The reconciliation was refused whole.
    EXPECT_EQ(rows("SELECT client_log_id, synced FROM local_queue"), Json::parse(R"([["kept", 1]])"));
}
