// The change outbox, and which operations apply whole or stop part-way when a statement fails.
#include "store_fixture.h"

using namespace wisp;
using wisp::testing::StoreTest;

// Follows queued changes from the edit or deletion that makes them, through listing and failed
// attempts, to the settling that removes them, and then makes single statements fail to see what a
// command leaves behind. The shared helper starts from a fresh store, so the edit is outbox row 1
// and the deletion row 2. Tests use these numbers as they are, so queueing anything before them
// would shift the ids.
class Outbox : public StoreTest {
protected:
    // Two entries on the server: one edited (an 'update' row), one deleted (a 'delete' row).
    void queue_update_and_delete() {
        stage("edited");
        stage("removed");
        ok("queue_mark_synced", {{"clientLogIds", {"edited", "removed"}}});
        ok("queue_edit", {{"clientLogId", "edited"}, {"rawText", "new text"}});
        ok("queue_delete", {{"clientLogId", "removed"}});
    }
};

TEST_F(Outbox, ListsRowsOldestFirstAndKeepsFailedRowsInPlace) {
    EXPECT_EQ(ok("outbox_list"), Json::array());
    queue_update_and_delete();

    // Each failure adds one to attempts and overwrites the last message, so row 1 ends with 2
    // attempts and the second text. An id without a row is answered with null too.
    EXPECT_EQ(ok("outbox_fail", {{"id", 1}, {"error", "first failure"}}), nullptr);
    EXPECT_EQ(ok("outbox_fail", {{"id", 1}, {"error", "second failure"}}), nullptr);
    EXPECT_EQ(ok("outbox_fail", {{"id", 99}, {"error", "no such row"}}), nullptr);

    // Compared as text, which also fixes the order of the keys and shows that the payload is a
    // string holding JSON, not a nested object.
    EXPECT_EQ(
        ok("outbox_list").dump(),
        R"([{"id":1,"op":"update","clientLogId":"edited","payload":"{\"githubPrUrl\":null,\"rawText\":\"new text\"}","attempts":2},)"
        R"({"id":2,"op":"delete","clientLogId":"removed","payload":"{}","attempts":0}])");
    EXPECT_EQ(rows("SELECT last_error FROM local_outbox ORDER BY id"),
              Json::parse(R"([["second failure"], [null]])"));
}

TEST_F(Outbox, DoneSettlesRowsAndConfirmsDeletions) {
    queue_update_and_delete();

    EXPECT_EQ(ok("outbox_done", {{"id", 1}}), nullptr); // an update: only the outbox row goes
    EXPECT_EQ(rows("SELECT client_log_id, deleted FROM local_queue ORDER BY id"),
              Json::parse(R"([["edited", 0], ["removed", 1]])"));

    EXPECT_EQ(ok("outbox_done", {{"id", 2}}), nullptr); // a delete: the hidden entry goes too
    EXPECT_EQ(rows("SELECT client_log_id FROM local_queue"), Json::parse(R"([["edited"]])"));
    EXPECT_EQ(ok("outbox_list"), Json::array());

    // Settling an id that is gone or never existed answers null and changes nothing, so a repeated
    // confirmation does no harm.
    EXPECT_EQ(ok("outbox_done", {{"id", 2}}), nullptr); // already settled
    EXPECT_EQ(ok("outbox_done", {{"id", -5}}), nullptr);
    EXPECT_EQ(rows("SELECT client_log_id FROM local_queue"), Json::parse(R"([["edited"]])"));
}

// A trigger on a separate connection makes one statement of an operation fail, to show what the
// operation leaves behind: edit, delete, outbox_done, reconcile and commit creation apply whole or
// not at all, and so do marking entries and commits synced.
TEST_F(Outbox, FailurePartWayRollsBackOnlyTheOperationsThatApplyWhole) {
    struct Case {
        const char* name;
        const char* trigger;
        const char* command;
        Json args;
        const char* check;    // what must read the same as before the call, or `expected`
        const char* expected; // JSON rows after the failed call; empty: unchanged
    };
    // Each check reads what a half-applied command would have changed. In reconcile that is
    // server_id, which the known entry could have received before brand-new fails to insert. In
    // outbox_done, row 2 must outlive the failed removal of its entry, or the deletion would no
    // longer be waiting in the outbox.
    const Case cases[] = {
        {"edit",
         "BEFORE INSERT ON local_outbox",
         "queue_edit",
         {{"clientLogId", "edited"}, {"rawText", "again"}},
         "SELECT q.raw_text, q.updated_at, o.id, o.payload FROM local_queue q, local_outbox o "
         "WHERE q.client_log_id = 'edited' AND o.client_log_id = 'edited'",
         ""},
        {"delete",
         "BEFORE INSERT ON local_outbox",
         "queue_delete",
         {{"clientLogId", "edited"}},
         "SELECT q.deleted, o.id, o.op FROM local_queue q, local_outbox o "
         "WHERE q.client_log_id = 'edited' AND o.client_log_id = 'edited'",
         ""},
        {"outbox_done",
         "BEFORE DELETE ON local_queue",
         "outbox_done",
         {{"id", 2}},
         "SELECT id, op FROM local_outbox ORDER BY id",
         ""},
        {"reconcile",
         "BEFORE INSERT ON local_queue",
         "queue_reconcile",
         {{"remote",
           Json::parse(R"([{"serverId": "S1", "clientLogId": "edited", "rawText": "t", "source": "web",
                                       "createdAt": "c"},
                                      {"serverId": "S2", "clientLogId": "brand-new", "rawText": "t",
                                       "source": "web", "createdAt": "c"}])")}},
         "SELECT client_log_id, server_id FROM local_queue ORDER BY id",
         ""},
        {"commit",
         "BEFORE INSERT ON local_proofs",
         "commit_create_local",
         {{"commit", {{"id", "c1"}, {"summary", "s"}, {"commitType", "output"}, {"clientLogIds", {"fresh"}}}},
          {"proofs", Json::parse(R"([{"id": "p1", "kind": "link", "url": "https://x"}])")}},
         "SELECT (SELECT count(*) FROM local_commits), commit_local_id FROM local_queue WHERE client_log_id "
         "= 'fresh'",
         ""},
        {"commit_mark_synced",
         "BEFORE DELETE ON local_queue",
         "commit_mark_synced",
         {{"id", "c1"}, {"shortHash", "abc1234"}},
         "SELECT (SELECT status FROM local_commits), count(*) FROM local_queue WHERE commit_local_id = 'c1'",
         ""},
        {"mark_synced",
         "BEFORE UPDATE OF synced ON local_queue WHEN new.client_log_id = 'second'",
         "queue_mark_synced",
         {{"clientLogIds", {"fresh", "second"}}},
         "SELECT client_log_id, synced FROM local_queue WHERE client_log_id IN ('fresh', 'second') ORDER BY "
         "id",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand to give each case a new store. Otherwise the outbox ids would not be 1
        // and 2 again, and the trigger of the case before would still be there.
        TearDown();
        SetUp();
        queue_update_and_delete();
        stage("fresh");
        stage("second");
        if (std::string(c.command) == "commit_mark_synced")
            ok("commit_create_local",
               {{"commit",
                 {{"id", "c1"}, {"summary", "s"}, {"commitType", "output"}, {"clientLogIds", {"second"}}}},
                {"proofs", Json::array()}});
        // ABORT undoes only the statement that fired the trigger and leaves earlier ones of the
        // same transaction standing, so unchanged rows show that the command itself rolled back.
        // The trigger comes after the preparation, which would otherwise run into it.
        sql(std::string("CREATE TRIGGER refuse ") + c.trigger +
            " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        const Json before = rows(c.check);
        // Without any rows, the comparison after the call would hold whatever the command did.
        ASSERT_FALSE(before.empty());

        // Also proves that the trigger fired: a command that never reached the statement would not
        // answer with this text.
        EXPECT_EQ(error(c.command, c.args), "refused");
        EXPECT_EQ(rows(c.check), *c.expected ? Json::parse(c.expected) : before);
    }
}
