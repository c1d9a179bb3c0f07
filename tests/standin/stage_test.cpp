// The stage: idempotent batches, list, update, delete, commits and artifact uploads.
#include "standin_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace standin::test {
namespace {

// Follows work entries from the batch that sends them, through edits and deletion, to the commit
// that takes them off the stage, and checks the artifact uploads that commits refer to. An entry
// has two ids: the client picks clientLogId, which makes resending harmless, and the server
// assigns id, which later requests use. SetUp() leaves a key for the default user in m_key,
// stage() reads that user's current list, and server_id() turns the first id into the second.
class StageTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        m_key = key_for();
    }
    // Asks the server again on each call, so an expression like stage()[0] shows the state at that
    // moment and not a kept copy.
    wisp::Json stage() {
        Reply reply = get("/v1/firms/northwind/stage", m_key);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json()["logs"];
    }
    // Looks only at entries still on the stage and gives an empty string when there is none. Ids
    // needed after a commit or a deletion must therefore be fetched beforehand.
    std::string server_id(const std::string& clientLogId) {
        for (const auto& log : stage())
            if (log["clientLogId"] == clientLogId)
                return log["id"];
        return {};
    }
    std::string m_key;
};

TEST_F(StageTest, ResendingABatchNeverDuplicatesAnEntry) {
    Reply first = stage_batch(m_key, {{"c1", "Wrote the parser"}, {"c2", "Fixed the build"}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json()["syncedClientLogIds"], (wisp::Json{"c1", "c2"}));

    // Sent again, with a changed text and a new entry: known ids keep their first copy and id.
    Reply again = stage_batch(
        m_key, {{"c2", "changed"}, {"c1", "Wrote the parser"}, {"c3", "Reviewed"}, {"c1", "dup"}});
    ASSERT_EQ(again.status, 200);
    // Each id is answered once, in the order it first appears in the request: c2, c1, c3, c1
    // becomes c2, c1, c3.
    EXPECT_EQ(again.json()["syncedClientLogIds"], (wisp::Json{"c2", "c1", "c3"}));
    const wisp::Json firstLogs = first.json()["logs"], againLogs = again.json()["logs"];
    // The two answers are ordered differently, so entries are paired by clientLogId. Equality
    // covers the server id and the text, which shows that neither "changed" nor "dup" replaced a
    // first copy. c3 has no earlier partner and is not compared.
    for (const auto& log : againLogs) {
        for (const auto& earlier : firstLogs) {
            if (earlier["clientLogId"] == log["clientLogId"]) {
                EXPECT_EQ(earlier, log);
            }
        }
    }

    wisp::Json logs = stage();
    ASSERT_EQ(logs.size(), 3u);
    // c2 keeps its second place although it led the second batch, so the stage follows the order
    // of first arrival.
    EXPECT_EQ(logs[1]["rawText"], "Fixed the build");
    // The count together with the six names below pins the exact set of fields: an added field
    // fails here, a renamed one in the loop.
    EXPECT_EQ(logs[0].size(), 6u);
    for (const char* field : {"id", "clientLogId", "rawText", "source", "githubPrUrl", "createdAt"})
        EXPECT_TRUE(logs[0].contains(field)) << field;
}

// Answers go out as they are, whatever the client accepts: compressing every JSON answer took almost
// all of the server's time on a large stage, and on loopback nothing is gained by it.
TEST_F(StageTest, AnswersAreNotCompressed) {
    std::vector<std::pair<std::string, std::string>> entries;
    // A hundred similar texts make a long, repetitive answer, the kind that compression would
    // shrink if it were on.
    for (int i = 0; i < 100; ++i)
        entries.emplace_back("c" + std::to_string(i),
                             "Shipped part " + std::to_string(i) + " of the release");
    ASSERT_EQ(stage_batch(m_key, entries).status, 200);
    for (const char* accepted : {"br", "gzip, deflate, br", "gzip"}) {
        Reply reply = m_http->send("GET", "/v1/firms/northwind/stage", {},
                                   {{"Authorization", "Bearer " + m_key}, {"Accept-Encoding", accepted}});
        ASSERT_EQ(reply.status, 200) << accepted;
        EXPECT_EQ(reply.contentEncoding, "") << accepted;
        EXPECT_EQ(reply.json()["logs"].size(), 100u) << accepted;
    }
}

TEST_F(StageTest, MalformedEntriesAreLeftOutOfTheAnswer) {
    wisp::Json logs = {
        {{"clientLogId", "ok"}, {"rawText", "fine"}},
        {{"rawText", "no id"}},
        {{"clientLogId", ""}, {"rawText", "empty id"}},
        {{"clientLogId", "no-text"}},
        {{"clientLogId", "bad-url"}, {"rawText", "x"}, {"githubPrUrl", 7}},
        "not an object",
    };
    // One bad entry does not fail the batch. The client learns what was stored from
    // syncedClientLogIds, so an entry left out of the stage must be left out there too.
    Reply reply = post("/v1/firms/northwind/stage/batch", {{"logs", logs}}, m_key);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json()["syncedClientLogIds"], (wisp::Json{"ok"}));
    EXPECT_EQ(stage().size(), 1u);

    // Here the request as a whole has the wrong shape: no logs, logs that are not a list, no
    // object at the top, and no JSON at all. Unlike a single bad entry, that is refused.
    for (const char* body : {"{}", "{\"logs\":{}}", "[]", "nonsense"})
        EXPECT_EQ(m_http
                      ->send("POST", "/v1/firms/northwind/stage/batch", body,
                             {{"Authorization", "Bearer " + m_key}})
                      .status,
                  400)
            << body;
}

TEST_F(StageTest, FirmsAreCheckedAndEachUserHasTheirOwnStage) {
    // The two refusals differ: 403 for a firm this user may not use, 404 for a slug the server
    // does not know.
    EXPECT_EQ(stage_batch(m_key, {{"c1", "x"}}, "southwind").status, 403);
    EXPECT_EQ(stage_batch(m_key, {{"c1", "x"}}, "nowhere").status, 404);
    // An encoded slash stays inside the slug instead of reaching another route.
    EXPECT_EQ(get("/v1/firms/north%2Fwind/stage", m_key).status, 404);

    // Both users send the clientLogId c1 on purpose. If ids were unique across users, the second
    // batch would be answered with the first user's entry.
    ASSERT_EQ(stage_batch(m_key, {{"c1", "mine"}}).status, 200);
    const std::string robin = key_for("robin");
    ASSERT_EQ(stage_batch(robin, {{"c1", "robin's"}}).status, 200);
    EXPECT_EQ(stage().size(), 1u);
    Reply theirs = get("/v1/firms/northwind/stage", robin);
    ASSERT_EQ(theirs.json()["logs"].size(), 1u);
    EXPECT_EQ(theirs.json()["logs"][0]["rawText"], "robin's");
    // Nobody changes another user's entry.
    EXPECT_EQ(del("/v1/firms/northwind/stage/" + server_id("c1"), robin).status, 404);
}

TEST_F(StageTest, UpdateAndDeleteAddressEntriesByServerId) {
    ASSERT_EQ(stage_batch(m_key, {{"c1", "first"}, {"c2", "second"}}).status, 200);
    const std::string id = server_id("c1");

    Reply updated =
        patch("/v1/firms/northwind/stage/" + id,
              {{"rawText", "first, edited"}, {"githubPrUrl", "https://github.com/o/r/pull/1"}}, m_key);
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.json()["log"]["rawText"], "first, edited");
    EXPECT_EQ(stage()[0]["githubPrUrl"], "https://github.com/o/r/pull/1");
    // An explicit null clears the url, while a field that is not sent keeps its value, as the
    // unchanged rawText below shows.
    ASSERT_EQ(patch("/v1/firms/northwind/stage/" + id, {{"githubPrUrl", nullptr}}, m_key).status, 200);
    EXPECT_TRUE(stage()[0]["githubPrUrl"].is_null());
    EXPECT_EQ(stage()[0]["rawText"], "first, edited");
    EXPECT_EQ(patch("/v1/firms/northwind/stage/" + id, {{"rawText", 5}}, m_key).status, 400);

    Reply deleted = del("/v1/firms/northwind/stage/" + id, m_key);
    ASSERT_EQ(deleted.status, 200);
    EXPECT_TRUE(deleted.json().is_object()); // every success carries a JSON document
    EXPECT_EQ(stage().size(), 1u);
    // Deleting twice is not treated as a success: the id is gone, so it gets the same 404 as one
    // that never existed.
    EXPECT_EQ(del("/v1/firms/northwind/stage/" + id, m_key).status, 404);
    EXPECT_EQ(patch("/v1/firms/northwind/stage/" + id, {{"rawText", "x"}}, m_key).status, 404);
    EXPECT_EQ(del("/v1/firms/northwind/stage/log_unknown", m_key).status, 404);
}

TEST_F(StageTest, ACommitTakesItsEntriesOffTheStage) {
    ASSERT_EQ(stage_batch(m_key, {{"c1", "one"}, {"c2", "two"}, {"c3", "three"}}).status, 200);
    // Both ids are read before the commit, since server_id() cannot find the entries once they
    // have left the stage.
    const std::string a = server_id("c1"), b = server_id("c2");
    // The upload has to come first because the file proof names the artifact by the id the server
    // gives it.
    Reply upload = m_http->send("POST", "/v1/firms/northwind/artifacts?filename=notes.txt", "hello",
                                {{"Authorization", "Bearer " + m_key}}, "application/octet-stream");
    ASSERT_EQ(upload.status, 200) << upload.body;
    const std::string artifact = upload.json()["artifact"]["id"];

    // The ids go in as b, a, against their order on the stage, so the check on the stored commit
    // can tell that the request's order is kept. The spaces around the summary are there to be
    // trimmed.
    Reply made = post(
        "/v1/firms/northwind/commits",
        {{"type", "output"},
         {"domain", "engineering"},
         {"summary", "  Shipped the parser  "},
         {"stagedLogIds", {b, a}},
         {"proofs",
          {{{"kind", "url"}, {"url", "https://example.com"}}, {{"kind", "file"}, {"artifactId", artifact}}}}},
        m_key);
    ASSERT_EQ(made.status, 200) << made.body;
    const std::string shortHash = made.json()["shortHash"];
    EXPECT_EQ(shortHash.size(), 7u);
    EXPECT_EQ(shortHash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(made.json()["commit"]["summary"], "Shipped the parser");

    wisp::Json left = stage();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["clientLogId"], "c3");
    wisp::Json commit = admin("GET", "/_admin/state").json()["commits"][0];
    EXPECT_EQ(commit["stagedLogIds"], (wisp::Json{b, a}));
    EXPECT_EQ(commit["proofs"][1]["artifactId"], artifact);

    // The entries are gone from the stage, but re-sending them is still answered as synced.
    Reply resent = stage_batch(m_key, {{"c1", "one"}});
    EXPECT_EQ(resent.json()["syncedClientLogIds"], (wisp::Json{"c1"}));
    // The answer still carries the original server id, so the server remembers a committed entry
    // and does not stage it a second time.
    EXPECT_EQ(resent.json()["logs"][0]["id"], a);
    EXPECT_EQ(stage().size(), 1u);
    // An entry can be committed once; a failed commit changes nothing.
    const std::string c = server_id("c3");
    // c is free and a is already committed. The request fails as a whole with 409, and c must stay
    // on the stage instead of being taken by the half that would have worked.
    EXPECT_EQ(post("/v1/firms/northwind/commits",
                   {{"type", "insight"}, {"summary", "again"}, {"stagedLogIds", {c, a}}}, m_key)
                  .status,
              409);
    EXPECT_EQ(stage().size(), 1u);
    // A committed entry can no longer be edited; for this route it is as unknown as a deleted one.
    EXPECT_EQ(patch("/v1/firms/northwind/stage/" + a, {{"rawText", "x"}}, m_key).status, 404);
}

TEST_F(StageTest, CommitRequestsAreChecked) {
    ASSERT_EQ(stage_batch(m_key, {{"c1", "one"}}).status, 200);
    const std::string id = server_id("c1");
    // Valid as it stands, so that each case below fails for its own change and for nothing else.
    const wisp::Json good = {{"type", "output"}, {"summary", "Done"}, {"stagedLogIds", {id}}};
    struct Case {
        const char* label;
        wisp::Json change;
        int status;
    };
    const Case cases[] = {
        {"unknown type", {{"type", "chore"}}, 400},
        {"unknown domain", {{"domain", "sales"}}, 400},
        {"empty domain", {{"domain", ""}}, 400},
        {"blank summary", {{"summary", "   "}}, 400},
        {"ids not a list", {{"stagedLogIds", id}}, 400},
        {"unknown id", {{"stagedLogIds", {"log_nope"}}}, 400},
        {"same id twice", {{"stagedLogIds", {id, id}}}, 400},
        {"proof without kind", {{"proofs", {{{"url", "x"}}}}}, 400},
        {"file proof of no artifact", {{"proofs", {{{"kind", "file"}, {"artifactId", "art_nope"}}}}}, 400},
        {"unknown proof kind", {{"proofs", {{{"kind", "github_pr"}, {"url", "x"}}}}}, 400},
    };
    for (const auto& c : cases) {
        wisp::Json body = good;
        // update() replaces or adds the top-level fields of the change and leaves the others:
        // {"type": "chore"} gives chore with the summary "Done" and the same id. For domain and
        // proofs, which the good body lacks, it adds the field.
        body.update(c.change);
        EXPECT_EQ(post("/v1/firms/northwind/commits", body, m_key).status, c.status) << c.label;
    }
    // None of the refused commits took the entry, which the last request relies on: it commits the
    // same id and would get 409 otherwise.
    EXPECT_EQ(stage().size(), 1u);
    // Without domain and proofs, and with an empty url: the fields the client may leave out.
    wisp::Json minimal = good;
    // An empty url is accepted in a url proof, whereas a proof without a kind is refused in the
    // table above.
    minimal["proofs"] = {{{"kind", "url"}, {"url", ""}}};
    EXPECT_EQ(post("/v1/firms/northwind/commits", minimal, m_key).status, 200);
}

TEST_F(StageTest, UploadsKeepTheBytesAndTheDecodedFileName) {
    // The length has to be given because the text contains a zero byte; without it the string
    // would end after "PDF". It counts 3 letters, 4 single bytes, a space and 6 letters, 14 in
    // all. The space also ends the \xff escape, which would otherwise swallow the b as another hex
    // digit.
    const std::string bytes("PDF\0\x01\x02\xff binary", 14);
    Reply upload = m_http->send("POST", "/v1/firms/northwind/artifacts?filename=report%20v2.pdf", bytes,
                                {{"Authorization", "Bearer " + m_key}}, "application/octet-stream");
    ASSERT_EQ(upload.status, 200) << upload.body;
    wisp::Json artifact = upload.json()["artifact"];
    EXPECT_EQ(artifact["filename"], "report v2.pdf");
    EXPECT_EQ(artifact["size"], bytes.size());
    // Reads the artifact back through the admin route and compares every byte, so a cut at the
    // zero byte or a text conversion on the way in or out would show.
    Reply stored = admin("GET", "/_admin/artifacts/" + artifact["id"].get<std::string>());
    EXPECT_EQ(stored.body, bytes);

    // The same upload without a filename: the name comes from the query alone, so leaving it out
    // is an error and no default is made up.
    EXPECT_EQ(m_http
                  ->send("POST", "/v1/firms/northwind/artifacts", bytes,
                         {{"Authorization", "Bearer " + m_key}}, "application/octet-stream")
                  .status,
              400);
    // The request log keeps no binary body, only its size.
    wisp::Json logged = admin("GET", "/_admin/requests").json()["requests"][0];
    // Entry 0 is the first upload and not the refused one after it, as the query shows. The log
    // keeps the query as it was sent, %20 included, while the artifact got the decoded name.
    EXPECT_EQ(logged["query"], "filename=report%20v2.pdf");
    EXPECT_EQ(logged["body"], "");
    EXPECT_EQ(logged["bodySize"], bytes.size());
}

// A retry whose first attempt was applied but whose answer was lost gets the first answer back,
// not a refusal or a second copy; failures are not kept, and keys belong to one user and path.
TEST_F(StageTest, ARepeatedIdempotencyKeyAnswersTheFirstAnswer) {
    ASSERT_EQ(stage_batch(m_key, {{"c1", "one"}, {"c2", "two"}}).status, 200);
    const std::string one = server_id("c1");
    const wisp::Json commit = {{"type", "output"}, {"summary", "Done"}, {"stagedLogIds", {one}}};
    // Builds the request by hand because the Idempotency-Key header has to go with it. Key and
    // body are separate parameters, so a test can repeat a key with the same body or with another
    // one.
    auto create = [&](const wisp::Json& body, const std::string& key, const std::string& token) {
        return m_http->send("POST", "/v1/firms/northwind/commits", body.dump(),
                            {{"Authorization", "Bearer " + token}, {"Idempotency-Key", key}});
    };
    const Reply first = create(commit, "commit-1", m_key);
    ASSERT_EQ(first.status, 200) << first.body;
    const Reply again = create(commit, "commit-1", m_key);
    EXPECT_EQ(again.status, 200);
    // Equal bodies mean that the second answer repeats the first commit's shortHash too. The count
    // below confirms that no second commit was made.
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(admin("GET", "/_admin/state").json()["commits"].size(), 1u);
    // Without the key the same request is what it always was: a refusal.
    EXPECT_EQ(post("/v1/firms/northwind/commits", commit, m_key).status, 409);

    // A failed attempt is not kept: once the entry exists, the same key goes through.
    const wisp::Json later = {{"type", "output"}, {"summary", "Later"}, {"stagedLogIds", {"log_missing"}}};
    // The 400 must not be stored under commit-2, or the corrected request would get this refusal
    // back instead of being carried out.
    EXPECT_EQ(create(later, "commit-2", m_key).status, 400);
    wisp::Json fixed = later;
    // c2 was not part of the first commit, so it is still on the stage and server_id() can find
    // it.
    fixed["stagedLogIds"] = {server_id("c2")};
    EXPECT_EQ(create(fixed, "commit-2", m_key).status, 200);

    // Uploads: one artifact per key; another user's same key is that user's own.
    auto upload = [&](const std::string& key, const std::string& token) {
        return m_http->send("POST", "/v1/firms/northwind/artifacts?filename=a.txt", "bytes",
                            {{"Authorization", "Bearer " + token}, {"Idempotency-Key", key}},
                            "application/octet-stream");
    };
    const Reply a = upload("proof-1", m_key);
    ASSERT_EQ(a.status, 200);
    // The same user, path and key give the first answer again, artifact id included, and the bytes
    // are not stored a second time.
    EXPECT_EQ(upload("proof-1", m_key).body, a.body);
    const Reply robin = upload("proof-1", key_for("robin"));
    ASSERT_EQ(robin.status, 200);
    EXPECT_NE(robin.json()["artifact"]["id"], a.json()["artifact"]["id"]);
    // Three uploads were sent, and the repeated one added nothing: one artifact for each user.
    EXPECT_EQ(admin("GET", "/_admin/state").json()["artifacts"].size(), 2u);
}

} // namespace
} // namespace standin::test
