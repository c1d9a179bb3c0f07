// Commit publishing: the request it builds, and a real run against the stand-in server.

#include "sync_fixture.h"

#include "client/server/publish.h"

#include <QFile>

using namespace wisp;
using namespace wisp::client;
using namespace wisp::testing;

namespace {

// Shorthand for the proof rows below. The id is the same "p" throughout because the expected
// request texts carry no proof id, and an absent url stays nullopt so that its conversion can be
// tested too.
LocalProof proof(std::string kind, std::optional<std::string> url, std::optional<std::string> artifact = {}) {
    return LocalProof{"p", std::move(kind), std::move(url), std::nullopt, std::nullopt, std::move(artifact)};
}

// Holds the path without its query. The request log keeps "path" and "query" apart, so comparing
// with this finds an upload whatever its filename is.
const char* kArtifactsPath = "/v1/firms/northwind/artifacts";

} // namespace

// Comparing the dumped text pins the order of the keys as well as their presence. A missing
// domain, an empty domain and an empty proof list drop their key altogether; none of them is sent
// as null, "" or [].
TEST(CommitRequest, LeavesOutWhatTheCommitDoesNotHave) {
    struct Case {
        const char* what;
        std::optional<std::string> domain;
        std::string summary;
        std::vector<LocalProof> proofs;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no domain, no proofs",
         std::nullopt,
         "Fixed it",
         {},
         R"({"type":"output","summary":"Fixed it","stagedLogIds":["s1","s2"]})"},
        {"empty domain",
         std::string(""),
         "Fixed it",
         {},
         R"({"type":"output","summary":"Fixed it","stagedLogIds":["s1","s2"]})"},
        {"domain and a trimmed summary",
         std::string("ops"),
         " \t Fixed it \n",
         {},
         R"({"type":"output","domain":"ops","summary":"Fixed it","stagedLogIds":["s1","s2"]})"},
        {"every kind of proof",
         std::string("research"),
         "Fixed it",
         {proof("link", std::string("https://example.com/a")),
          proof("github_pr", std::string("https://github.com/o/r/pull/3")), proof("link", std::nullopt)},
         R"({"type":"output","domain":"research","summary":"Fixed it","stagedLogIds":["s1","s2"],"proofs":[)"
         R"({"kind":"url","url":"https://example.com/a"},{"kind":"url","url":"https://github.com/o/r/pull/3"},)"
         R"({"kind":"url","url":""}]})"},
    };
    for (const Case& c : cases) {
        LocalCommit commit;
        commit.summary = c.summary;
        commit.commit_type = "output";
        commit.domain = c.domain;
        Json proofs = Json::array();
        // Both "link" and "github_pr" come out as kind "url", and a proof without a url is sent
        // with an empty one instead of being dropped.
        for (const LocalProof& p : c.proofs)
            proofs.push_back(url_proof(p));
        // The staged ids are passed separately and appear in the request in the order given; the
        // commit itself is left without any here.
        EXPECT_EQ(commit_request(commit, {"s1", "s2"}, proofs).dump(), c.expected) << c.what;
    }
    EXPECT_EQ(file_proof("a1").dump(), R"({"kind":"file","artifactId":"a1"})");
}

using Publishing = SyncFixture;

// Takes two syncs. The first uploads one file and fails on the other; the second must pick up from
// there, reusing the artifact id saved for the first file, and then create the commit.
TEST_F(Publishing, FileUploadedOnceEvenWhenALaterUploadFails) {
    const auto ids = stage(1);
    auto first = core.proof_file_store("first bytes", "notes.txt", new_id());
    // The length is given because the data starts with a NUL byte, at which a plain C string would
    // end. It is 1 + 1 + 6 = 8 bytes, the bodySize expected below, and the space in the name has
    // to arrive as %20.
    auto second = core.proof_file_store(std::string("\x00\x01second", 8), "report v2.pdf", new_id());
    ASSERT_TRUE(first.ok() && second.ok());
    NewCommit commit{new_id(), "With files", "insight", std::nullopt, {ids[0]}};
    const std::vector<NewProof> proofs = {
        {new_id(), "file", std::nullopt, *first, std::string("notes.txt")},
        {new_id(), "file", std::nullopt, *second, std::string("report v2.pdf")}};
    ASSERT_TRUE(core.commit_create_local(commit, proofs).ok());
    // The first upload goes through, the second is refused.
    server.fault({{"method", "POST"}, {"path", kArtifactsPath}, {"times", 1}});
    // Each fault is used up by one matching request, in the order they were added. The one above
    // has no status and just absorbs the first upload, so this one meets the second.
    server.fault({{"method", "POST"}, {"path", kArtifactsPath}, {"status", 500}, {"times", 1}});

    auto failed = sync();
    ASSERT_FALSE(failed.ok());
    const std::string message =
        "Wisp API answered 500 on /v1/firms/northwind/artifacts?filename=report%20v2.pdf";
    // The message names the path together with its encoded query, which tells the two uploads
    // apart. The same text is both returned by the sync and kept as the commit's last_error.
    EXPECT_EQ(failed.failure().message, message);
    auto pending = core.commit_list_pending();
    ASSERT_EQ(pending->size(), 1u);
    EXPECT_EQ((*pending)[0].last_error, message);
    // The first file's id is already saved although the sync as a whole failed. Without it the
    // retry would have no way to know that this upload is done.
    const auto artifact = (*pending)[0].proofs[0].artifact_id;
    ASSERT_TRUE(artifact.has_value());
    EXPECT_FALSE((*pending)[0].proofs[1].artifact_id.has_value());
    // No commit is posted while one of its proofs still lacks an artifact id.
    EXPECT_TRUE(bodies("POST", "/v1/firms/northwind/commits").empty());

    // Forgets the first sync's traffic, so that the uploads counted below belong to the retry
    // alone.
    server.clear_requests();
    auto published = sync();
    ASSERT_TRUE(published.ok()) << published.failure().message;
    // Sent entries count as well, as the 4 in the next test shows. Here the entry went up during
    // the failed sync, so the commit is the one thing left.
    EXPECT_EQ(*published, 1);
    std::vector<Json> uploads;
    for (const Json& entry : server.requests())
        if (entry["path"] == kArtifactsPath)
            uploads.push_back(entry);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["query"], "filename=report%20v2.pdf");
    // All 8 bytes arrive, so the leading NUL did not cut the file short.
    EXPECT_EQ(uploads[0]["bodySize"], 8);
    EXPECT_EQ(uploads[0]["contentType"], "application/octet-stream");

    const Json created = bodies("POST", "/v1/firms/northwind/commits").at(0);
    ASSERT_EQ(created["proofs"].size(), 2u);
    // The id saved during the failed sync is the one the commit refers to, and the proofs keep the
    // order in which they were added.
    EXPECT_EQ(created["proofs"][0].dump(), file_proof(*artifact).dump());
    EXPECT_EQ(created["proofs"][1]["kind"], "file");
    EXPECT_EQ(created["type"], "insight");
    EXPECT_FALSE(created.contains("domain"));

    // Published: the entries and the stored copies are gone.
    EXPECT_TRUE(core.commit_list_pending()->empty());
    EXPECT_EQ(waiting(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(*first)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(*second)));
}

// Commits go out in the order they were made, and the first failure ends the run. Otherwise
// "Second" could reach the server ahead of "First".
TEST_F(Publishing, CommitWhoseEntryTheServerRefusedBlocksTheLaterOnes) {
    const auto ids = stage(2);
    NewCommit blocked{new_id(), "First", "output", std::nullopt, {ids[0]}};
    NewCommit later{new_id(), "Second", "output", std::nullopt, {ids[1]}};
    ASSERT_TRUE(core.commit_create_local(blocked, {}).ok());
    ASSERT_TRUE(core.commit_create_local(later, {}).ok());
    // With partial 0 the server takes none of the entries in the batch. The fault lasts for one
    // request, so the next sync can send them again.
    server.fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"partial", 0}, {"times", 1}});

    auto failed = sync();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().kind, Error::Kind::Shown);
    EXPECT_EQ(failed.failure().message, "An entry of this commit is not on the server yet.");
    auto pending = core.commit_list_pending();
    ASSERT_EQ(pending->size(), 2u);
    EXPECT_EQ((*pending)[0].last_error, "An entry of this commit is not on the server yet.");
    EXPECT_FALSE((*pending)[1].last_error.has_value()); // never tried
    EXPECT_TRUE(bodies("POST", "/v1/firms/northwind/commits").empty());
    EXPECT_TRUE(bodies("GET", "/v1/auth/firms").empty()); // no reconciliation or renewal either

    auto published = sync();
    ASSERT_TRUE(published.ok()) << published.failure().message;
    EXPECT_EQ(*published, 4); // two entries, two commits
    const auto creates = bodies("POST", "/v1/firms/northwind/commits");
    ASSERT_EQ(creates.size(), 2u);
    EXPECT_EQ(creates[0]["summary"], "First");
    EXPECT_EQ(creates[1]["summary"], "Second");
}

// An error of kind Shown leaves its own text in last_error, while one of kind Bare leaves the
// general "Commit failed".
TEST_F(Publishing, FileProofWithoutAReadableCopy) {
    struct Case {
        const char* what;
        bool has_path;
        const char* expected_error;
        Error::Kind kind;
    };
    for (const Case& c :
         {Case{"no stored copy", false, "A file proof has no stored copy.", Error::Kind::Shown},
          Case{"copy gone from disk", true, "Commit failed", Error::Kind::Bare}}) {
        SCOPED_TRACE(c.what);
        // Both cases share one store. The commit that failed in the first case would still be at
        // the head of the queue, where it would block the second case's commit and be the one that
        // at(0) reads, so it is marked as synced first.
        const auto stale = core.commit_list_pending();
        ASSERT_TRUE(stale.ok());
        for (const auto& commit : *stale)
            ASSERT_TRUE(core.commit_mark_synced(commit.id, "x").ok());
        const auto ids = stage(1);
        auto stored = core.proof_file_store("bytes", "a.txt", new_id());
        ASSERT_TRUE(stored.ok());
        // The copy is deleted in both cases; has_path decides whether the proof still points to
        // where it was.
        ASSERT_TRUE(QFile::remove(QString::fromStdString(*stored)));
        std::optional<std::string> path;
        if (c.has_path)
            path = *stored;
        NewCommit commit{new_id(), "Files", "output", std::nullopt, {ids[0]}};
        ASSERT_TRUE(
            core.commit_create_local(commit, {{new_id(), "file", std::nullopt, path, std::string("a.txt")}})
                .ok());

        auto result = sync();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().kind, c.kind);
        EXPECT_EQ(core.commit_list_pending()->at(0).last_error, c.expected_error);
    }
    // Checked once for both cases: a missing copy is noticed before any upload request is made.
    for (const Json& entry : server.requests())
        EXPECT_NE(entry["path"], kArtifactsPath);
}

// The server created the commit (and stored the upload) but the answer was lost on the way: the
// retry carries the same idempotency keys and gets the first answers, so the commit is published
// once and nothing after it is held back.
TEST_F(Publishing, ACommitWhoseAnswerWasLostIsPublishedOnce) {
    const auto ids = stage(2);
    auto stored = core.proof_file_store("file bytes", "notes.txt", new_id());
    ASSERT_TRUE(stored.ok());
    NewCommit first{new_id(), "First", "output", std::nullopt, {ids[0]}};
    NewCommit second{new_id(), "Second", "output", std::nullopt, {ids[1]}};
    ASSERT_TRUE(
        core.commit_create_local(first, {{new_id(), "file", std::nullopt, *stored, std::string("notes.txt")}})
            .ok());
    ASSERT_TRUE(core.commit_create_local(second, {}).ok());
    // With drop the server carries out the request and then withholds the answer, so the artifact
    // exists there while the client has no id for it.
    server.fault({{"method", "POST"}, {"path", kArtifactsPath}, {"drop", true}, {"times", 1}});

    ASSERT_FALSE(sync().ok()); // the upload's answer was lost
    // This sync repeats the upload, gets the first artifact back and goes on to create the commit,
    // whose answer is lost in turn.
    server.fault({{"method", "POST"}, {"path", "/v1/firms/*/commits"}, {"drop", true}, {"times", 1}});
    ASSERT_FALSE(sync().ok()); // the commit's answer was lost

    auto published = sync();
    ASSERT_TRUE(published.ok()) << published.failure().message;
    EXPECT_EQ(*published, 2);
    // Looks at what the server stored, not at the requests it received, since the repeated
    // requests are expected and just their effect must be single.
    const Json state = server.admin("GET", "/_admin/state");
    ASSERT_EQ(state["commits"].size(), 2u);
    EXPECT_EQ(state["commits"][0]["summary"], "First");
    EXPECT_EQ(state["commits"][1]["summary"], "Second");
    ASSERT_EQ(state["artifacts"].size(), 1u);
    EXPECT_EQ(state["commits"][0]["proofs"][0]["artifactId"], state["artifacts"][0]["id"]);
    // The newest commit comes first here, so "First" is at index 1 while the server has it at 0.
    // Equal hashes show that the client took over the answer to the original request.
    const auto recent = core.commit_recent(2);
    ASSERT_TRUE(recent.ok());
    EXPECT_EQ((*recent)[1].short_hash, state["commits"][0]["shortHash"].get<std::string>());
    EXPECT_EQ(waiting(), 0);
}
