// Local commits and their proofs.
#include "store_fixture.h"

using namespace wisp;
using wisp::testing::StoreTest;
namespace fs = std::filesystem;

namespace {

// Builds the arguments of commit_create_local. The proofs default to an empty array because the
// command rejects a call that lacks the key.
Json commit_args(const std::string& id, Json client_log_ids, Json proofs = Json::array(),
                 const std::string& summary = "Shipped the bar") {
    return {{"commit",
             {{"id", id},
              {"summary", summary},
              {"commitType", "insight"},
              {"domain", "design"},
              {"clientLogIds", client_log_ids}}},
            {"proofs", proofs}};
}

} // namespace

class Commits : public StoreTest {};

TEST_F(Commits, CreateTakesStagedEntriesAndAnswersTheStoredCommit) {
    stage("first");
    stage("second");
    const Json proofs = Json::parse(R"([
        {"id": "p-file", "kind": "file", "filePath": "/somewhere/u1-a.pdf", "fileName": "a.pdf"},
        {"id": "p-link", "kind": "link", "url": "https://example.com/x"}
    ])");
    // Given out of order, answered in staging order; the summary is trimmed.
    const Json c =
        ok("commit_create_local", commit_args("c1", {"second", "first"}, proofs, "  Shipped the bar \n"));

    // Indexing a const Json with a missing key is undefined, so the key is asserted before it is
    // read.
    ASSERT_TRUE(c.contains("createdAt"));
    EXPECT_TRUE(is_time_stamp(c["createdAt"]));
    // createdAt comes from the clock, so it is copied from the answer after its format has been
    // checked. The nulls are written out because a field that is left out is a different answer
    // from one that is null.
    const Json expected = {
        {"id", "c1"},
        {"summary", "Shipped the bar"},
        {"commitType", "insight"},
        {"domain", "design"},
        {"createdAt", c["createdAt"]},
        {"status", "pending"},
        {"shortHash", nullptr},
        {"lastError", nullptr},
        {"clientLogIds", {"first", "second"}},
        {"proofs", Json::parse(R"([
            {"id": "p-file", "kind": "file", "url": null, "filePath": "/somewhere/u1-a.pdf", "fileName": "a.pdf",
             "artifactId": null},
            {"id": "p-link", "kind": "link", "url": "https://example.com/x", "filePath": null, "fileName": null,
             "artifactId": null}])")},
    };
    EXPECT_EQ(c.dump(), expected.dump());

    EXPECT_EQ(ok("queue_list_staged"), Json::array());
    EXPECT_EQ(ok("queue_pending_count"), 3); // two entries not yet on the server + the commit
    EXPECT_EQ(ok("commit_list_pending").dump(), Json::array({expected}).dump());
    // The second column compares two times inside SQL and yields 1 when they are equal: the commit
    // and its proofs must carry the same created_at. The 0 says that no publishing attempt has
    // been counted yet.
    EXPECT_EQ(
        rows(
            "SELECT attempts, created_at = (SELECT created_at FROM local_proofs LIMIT 1) FROM local_commits"),
        Json::parse("[[0, 1]]"));
}

TEST_F(Commits, CreateWithNothingStillStagedFailsAndChangesNothing) {
    stage("good");
    stage("gone");
    stage("taken");
    ok("queue_mark_synced", {{"clientLogIds", {"gone"}}});
    ok("queue_delete", {{"clientLogId", "gone"}});
    ok("commit_create_local", commit_args("other", {"taken"}));
    const Json before = rows("SELECT * FROM local_queue ORDER BY id");
    // The count is of what the list lists: neither the deleted entry nor the committed one.
    EXPECT_EQ(ok("queue_list_staged").size(), 1u);
    EXPECT_EQ(ok("queue_count_staged"), 1);

    for (const Json& ids : {Json::array(), Json{"gone"}, Json{"taken", "missing"}}) {
        EXPECT_EQ(error("commit_create_local", commit_args("c1", ids)), "Nothing is staged to commit.")
            << ids;
        EXPECT_EQ(rows("SELECT * FROM local_queue ORDER BY id"), before);
        EXPECT_EQ(rows("SELECT id FROM local_commits"), Json::parse(R"([["other"]])"));
    }

    // Stale ids are passed over when one entry is still staged.
    EXPECT_EQ(ok("commit_create_local", commit_args("c1", {"gone", "good", "taken"}))["clientLogIds"],
              Json{"good"});
}

TEST_F(Commits, DuplicateIdsLeaveNoTrace) {
    stage("a");
    stage("b");
    ok("commit_create_local", commit_args("c1", {"a"}));

    // The commit id is taken here, although the entry "b" is valid and staged. It must not end up
    // attached to the existing c1.
    EXPECT_EQ(error("commit_create_local", commit_args("c1", {"b"})),
              "UNIQUE constraint failed: local_commits.id");
    // Both proofs share an id, so the second collides with the first. Creating a commit is all or
    // nothing: neither c2 nor the first proof may remain.
    const Json twice = Json::parse(R"([{"id": "p", "kind": "link"}, {"id": "p", "kind": "link"}])");
    EXPECT_EQ(error("commit_create_local", commit_args("c2", {"b"}, twice)),
              "UNIQUE constraint failed: local_proofs.id");

    // "a" belongs to c1, so "b" is the first staged entry, and it is there only if both failures
    // released it.
    EXPECT_EQ(ok("queue_list_staged")[0]["clientLogId"], "b");
    EXPECT_EQ(rows("SELECT id FROM local_commits"), Json::parse(R"([["c1"]])"));
    // c1 was made without proofs, so a single row here would be a leftover of the failed c2.
    EXPECT_EQ(rows("SELECT count(*) FROM local_proofs"), Json::parse("[[0]]"));
}

TEST_F(Commits, PublishingAttemptsAndListings) {
    for (const char* id : {"a", "b", "c"})
        stage(id);
    ok("commit_create_local", commit_args("c1", {"a"}));
    ok("commit_create_local", commit_args("c2", {"b"}));
    ok("commit_create_local", commit_args("c3", {"c"}));

    // Each failure adds one to attempts and replaces the last error: after "timeout" and "HTTP
    // 502" the row holds 2 and "HTTP 502". The status stays pending, so the commit remains listed.
    // An unknown id answers null and is not an error.
    EXPECT_EQ(ok("commit_mark_failed", {{"id", "c1"}, {"error", "timeout"}}), nullptr);
    EXPECT_EQ(ok("commit_mark_failed", {{"id", "c1"}, {"error", "HTTP 502"}}), nullptr);
    EXPECT_EQ(ok("commit_mark_failed", {{"id", "nope"}, {"error", "x"}}), nullptr);
    EXPECT_EQ(rows("SELECT attempts, last_error, status FROM local_commits WHERE id = 'c1'"),
              Json::parse(R"([[2, "HTTP 502", "pending"]])"));

    // Made within the same second, they keep their creation order.
    auto ids_of = [](const Json& commits) {
        Json out = Json::array();
        for (const auto& c : commits)
            out.push_back(c["id"]);
        return out;
    };
    EXPECT_EQ(ids_of(ok("commit_list_pending")), Json::parse(R"(["c1", "c2", "c3"])"));
    EXPECT_EQ(ok("commit_list_pending")[0]["lastError"], "HTTP 502");

    // Syncing c1 takes it off the pending list and removes its entry "a" from the queue. The error
    // is cleared, but the count of attempts stays at 2.
    EXPECT_EQ(ok("commit_mark_synced", {{"id", "c1"}, {"shortHash", "ab12cd3"}}), nullptr);
    EXPECT_EQ(ids_of(ok("commit_list_pending")), Json::parse(R"(["c2", "c3"])"));
    EXPECT_EQ(rows("SELECT client_log_id FROM local_queue ORDER BY id"), Json::parse(R"([["b"], ["c"]])"));
    EXPECT_EQ(rows("SELECT status, short_hash, last_error, attempts FROM local_commits WHERE id = 'c1'"),
              Json::parse(R"([["synced", "ab12cd3", null, 2]])"));

    // Recent commits come newest first, the reverse of the pending list, and include synced ones.
    // A limit of 0 gives none rather than all, and a limit of 10 gives the three that exist.
    EXPECT_EQ(ids_of(ok("commit_recent", {{"limit", 2}})), Json::parse(R"(["c3", "c2"])"));
    EXPECT_EQ(ok("commit_recent", {{"limit", 0}}), Json::array());
    const Json all = ok("commit_recent", {{"limit", 10}});
    EXPECT_EQ(ids_of(all), Json::parse(R"(["c3", "c2", "c1"])"));
    EXPECT_EQ(all[2]["status"], "synced");
    EXPECT_EQ(all[2]["clientLogIds"], Json::array()); // its entries have left the queue

    EXPECT_EQ(ok("commit_mark_synced", {{"id", "nope"}, {"shortHash", "x"}}), nullptr);
    EXPECT_EQ(ok("commit_set_proof_artifact", {{"proofId", "nope"}, {"artifactId", "x"}}), nullptr);
}

// Once a commit is synced, the app's own copy of a proof file is deleted, while a file that lives
// elsewhere is left alone. The three proofs cover a stored copy, a file outside the home directory
// and a path with no file behind it.
TEST_F(Commits, ArtifactIdsAndStoredCopiesOfFileProofs) {
    stage("a");
    // This command takes the file's bytes as the request body and its name in headers, so the
    // request is built by hand. The answer is the path of the stored copy.
    bridge::Request store;
    store.command = "proof_file_store";
    store.body = "pdf bytes";
    store.headers = {{"x-file-name", "a.pdf"}, {"x-unique", "p1"}};
    const std::string inside = m_commands.dispatch(store).json();
    const fs::path outside = m_root / "keep-me.pdf";
    write_file(outside, "mine");

    Json proofs = Json::array();
    proofs.push_back({{"id", "p1"}, {"kind", "file"}, {"filePath", inside}, {"fileName", "a.pdf"}});
    proofs.push_back(
        {{"id", "p2"}, {"kind", "file"}, {"filePath", outside.string()}, {"fileName", "keep-me.pdf"}});
    // Nothing exists at this path, although it lies in the home's proofs directory. Marking the
    // commit synced must still succeed.
    proofs.push_back(
        {{"id", "p3"}, {"kind", "file"}, {"filePath", (m_home / "proofs" / "missing").string()}});
    ok("commit_create_local", commit_args("c1", {"a"}, proofs));

    EXPECT_EQ(ok("commit_set_proof_artifact", {{"proofId", "p1"}, {"artifactId", "art-1"}}), nullptr);
    EXPECT_EQ(ok("commit_list_pending")[0]["proofs"][0]["artifactId"], "art-1");

    // Proves the copy was there before the sync; otherwise the check for its absence below would
    // pass for a file that was never stored.
    ASSERT_TRUE(fs::exists(inside));
    EXPECT_EQ(ok("commit_mark_synced", {{"id", "c1"}, {"shortHash", "h"}}), nullptr);
    EXPECT_FALSE(fs::exists(inside));
    EXPECT_EQ(read_file(outside), "mine");
    // Only the file goes: all three proof rows stay in the database after the sync.
    EXPECT_EQ(rows("SELECT count(*) FROM local_proofs"), Json::parse("[[3]]"));
}

// The message names the exact place of the problem, nested keys and list positions included.
// Positions count from zero, so proofs[1].kind is the second proof, the one without a kind.
TEST_F(Commits, RecordsWithMissingKeysAreRejectedByName) {
    stage("a");
    struct Case {
        Json args;
        std::string message;
    };
    // Each case has one thing wrong. The second also lacks a domain, yet only clientLogIds is
    // reported, because domain is optional. A domain of 1 is present but of the wrong type, so it
    // gets the "invalid" message, not the "missing" one. The last case shows that proofs must be
    // given even when there are none.
    const Case cases[] = {
        {{{"proofs", Json::array()}}, bridge::Args::missing_message("commit_create_local", "commit")},
        {{{"commit", {{"id", "c"}, {"summary", "s"}, {"commitType", "output"}}}, {"proofs", Json::array()}},
         bridge::Args::missing_message("commit_create_local", "commit.clientLogIds")},
        {{{"commit",
           {{"id", "c"}, {"summary", "s"}, {"commitType", "output"}, {"domain", 1}, {"clientLogIds", {"a"}}}},
          {"proofs", Json::array()}},
         bridge::Args::invalid_message("commit_create_local", "commit.domain", "a string or null")},
        {commit_args("c", {"a"}, Json::parse(R"([{"id": "p1", "kind": "link"}, {"id": "p2"}])")),
         bridge::Args::missing_message("commit_create_local", "proofs[1].kind")},
        {{{"commit", {{"id", "c"}, {"summary", "s"}, {"commitType", "output"}, {"clientLogIds", {"a"}}}}},
         bridge::Args::missing_message("commit_create_local", "proofs")},
    };
    for (const auto& c : cases) {
        auto r = call("commit_create_local", c.args);
        EXPECT_EQ(r.kind(), bridge::Response::Kind::Rejected) << c.args;
        EXPECT_EQ(r.text(), c.message);
    }
    // The same entry "a" is named in several rejected calls and must still be staged, since the
    // create below needs it.
    EXPECT_EQ(ok("queue_list_staged").size(), 1u);

    // The domain may be left out: it reads as null.
    Json no_domain = {
        {"commit", {{"id", "c"}, {"summary", "s"}, {"commitType", "output"}, {"clientLogIds", {"a"}}}},
        {"proofs", Json::array()}};
    EXPECT_EQ(ok("commit_create_local", no_domain)["domain"], nullptr);
}
