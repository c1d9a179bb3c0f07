// The records' JSON: what the store writes, the bridge reads, the client reads back and wispctl
// prints must be the same bytes, keys in their fixed order.
#include "common/records.h"

#include <gtest/gtest.h>

namespace wisp {
namespace {

// A commit with both shapes of proof: a link with a URL and no file, and a file with a path and
// name but no URL. The domain and short hash stay unset so that they are written as null. The
// expected JSON and the nested failure test below depend on these values and on the order of the
// proofs.
LocalCommit sample_commit() {
    LocalCommit c;
    c.id = "c1";
    c.summary = "Ship it";
    c.commit_type = "feature";
    c.created_at = "2026-01-02T03:04:05.000Z";
    c.status = "pending";
    c.last_error = "Sync failed";
    c.client_log_ids = {"a", "b"};
    c.proofs.push_back(
        LocalProof{"p1", "link", "https://example.test/x", std::nullopt, std::nullopt, "art-1"});
    c.proofs.push_back(LocalProof{"p2", "file", std::nullopt, "p2/notes.txt", "notes.txt", std::nullopt});
    return c;
}

// Compares the dumped text instead of parsed JSON, so a change in key order fails too. The outbox
// payload is itself JSON kept as a string, so its quotes come out escaped rather than as a nested
// object.
TEST(Records, WriteTheirKeysInOrderWithAbsentTextsAsNull) {
    const struct {
        Json json;
        const char* expected;
    } cases[] = {
        {LocalEntry{"id1", "Fix the build", "desktop", std::nullopt, "2026-01-02T03:04:05.000Z", true},
         R"({"clientLogId":"id1","rawText":"Fix the build","source":"desktop","githubPrUrl":null,)"
         R"("createdAt":"2026-01-02T03:04:05.000Z","synced":true})"},
        {PendingLog{"id1", "t", "desktop", "https://github.test/o/r/pull/1", "c"},
         R"({"clientLogId":"id1","rawText":"t","source":"desktop",)"
         R"("githubPrUrl":"https://github.test/o/r/pull/1","createdAt":"c"})"},
        {RemoteEntry{"s1", "id1", "t", "web", std::nullopt, "c"},
         R"({"serverId":"s1","clientLogId":"id1","rawText":"t","source":"web","githubPrUrl":null,"createdAt":"c"})"},
        {OverlayCaptureResult{"id1", "t", 1.5, 3, false},
         R"({"clientLogId":"id1","rawText":"t","latencyMs":1.5,"totalPendingCount":3,"flushedToCloud":false})"},
        {OutboxItem{7, "update", "id1", R"({"rawText":"x"})", 2},
         R"({"id":7,"op":"update","clientLogId":"id1","payload":"{\"rawText\":\"x\"}","attempts":2})"},
        {NewCommit{"c1", "s", "fix", std::nullopt, {}},
         R"({"id":"c1","summary":"s","commitType":"fix","domain":null,"clientLogIds":[]})"},
        {NewProof{"p1", "github_pr", "u", std::nullopt, std::nullopt},
         R"({"id":"p1","kind":"github_pr","url":"u","filePath":null,"fileName":null})"},
        {sample_commit(),
         R"({"id":"c1","summary":"Ship it","commitType":"feature","domain":null,)"
         R"("createdAt":"2026-01-02T03:04:05.000Z","status":"pending","shortHash":null,)"
         R"("lastError":"Sync failed","clientLogIds":["a","b"],"proofs":[)"
         R"({"id":"p1","kind":"link","url":"https://example.test/x","filePath":null,"fileName":null,)"
         R"("artifactId":"art-1"},)"
         R"({"id":"p2","kind":"file","url":null,"filePath":"p2/notes.txt","fileName":"notes.txt",)"
         R"("artifactId":null}]})"},
        {StoredCredentials{"https://api.test", "k", "h"},
         R"({"apiUrl":"https://api.test","apiKey":"k","handle":"h"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.json.dump(), c.expected);
}

// Writes a record to JSON, reads it back and compares the two, so the type needs an equality
// operator. ASSERT leaves only this helper when reading fails: the missing value is not
// dereferenced, and the records after it are still tried.
template <typename T> void expect_round_trip(const T& record) {
    auto back = read_record<T>(Json(record));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, record) << T::kRecord;
}

TEST(Records, ReadBackWhatTheyWrite) {
    // The values lean towards the edges: a non-ASCII letter, a negative id, an empty payload, zero
    // attempts, and a domain that is set where other samples leave it null.
    expect_round_trip(LocalEntry{"id1", "Fix ü", "quick", "https://x.test", "c", true});
    expect_round_trip(OverlayCaptureResult{"id1", "t", 0.25, 9, true});
    expect_round_trip(OutboxItem{-1, "delete", "id1", "", 0});
    expect_round_trip(NewCommit{"c1", "s", "fix", "infra", {"a"}});
    expect_round_trip(sample_commit());
    expect_round_trip(StoredCredentials{"u", "k", "h"});

    auto list = read_records<LocalEntry>(Json::parse(
        R"([{"clientLogId":"a","rawText":"x","source":"s","createdAt":"c","synced":false,"extra":1},)"
        R"({"clientLogId":"b","rawText":"y","source":"s","githubPrUrl":null,"createdAt":"c","synced":true}])"));
    ASSERT_TRUE(list) << list.error();
    // Must stop the test on a wrong size, as the lines below index the list.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_FALSE((*list)[0].github_pr_url); // absent reads as null; unknown keys are passed over
    EXPECT_TRUE((*list)[1].synced);
}

TEST(Records, ReadingFailsOnTheFirstBadKeyNamingIt) {
    // A valid entry that each case breaks in one place, so the message can only come from that
    // change.
    const Json entry = Json(LocalEntry{"id1", "t", "s", std::nullopt, "c", false});
    // Works on a copy; the base entry stays intact for the next case and for the list check at the
    // end.
    auto with = [&](const char* key, Json value) {
        Json j = entry;
        j[key] = std::move(value);
        return j;
    };
    Json missing = entry;
    missing.erase("rawText");
    // Absent and null are different failures for a required text: an erased rawText is "Missing",
    // while a null clientLogId is not a string. For githubPrUrl null is allowed, and the message
    // says so.
    const struct {
        Json json;
        const char* expected;
    } cases[] = {
        {missing, "Missing rawText in LocalEntry."},
        {with("clientLogId", nullptr), "Expected clientLogId in LocalEntry to be a string."},
        {with("githubPrUrl", 3), "Expected githubPrUrl in LocalEntry to be a string or null."},
        {with("synced", "yes"), "Expected synced in LocalEntry to be a boolean."},
        {Json::array(), "Expected LocalEntry to be an object."},
    };
    for (const auto& c : cases) {
        auto r = read_record<LocalEntry>(c.json);
        // The expected text is printed here because a record that reads successfully has no error
        // to show.
        ASSERT_FALSE(r) << c.expected;
        EXPECT_EQ(r.error(), c.expected);
    }

    Json commit = Json(sample_commit());
    // Breaks the second proof only. The message names LocalProof, the record where the key is
    // missing, and not the commit around it.
    commit["proofs"][1].erase("kind");
    EXPECT_EQ(read_record<LocalCommit>(commit).error(), "Missing kind in LocalProof.");
    // Overwrites the list broken above, so the next error is about its type and no longer about
    // the missing kind.
    commit["proofs"] = "none";
    EXPECT_EQ(read_record<LocalCommit>(commit).error(), "Expected proofs in LocalCommit to be an array.");
    Json outbox = Json(OutboxItem{1, "update", "a", "{}", 0});
    // A fraction is refused for an integer field instead of being cut to 1.
    outbox["attempts"] = 1.5;
    EXPECT_EQ(read_record<OutboxItem>(outbox).error(), "Expected attempts in OutboxItem to be an integer.");

    // A list reads whole or not at all.
    Json list = Json::array({entry, missing});
    // The first entry is good and the second is not; the whole read fails with the second one's
    // message.
    EXPECT_EQ(read_records<LocalEntry>(list).error(), "Missing rawText in LocalEntry.");
    // A single valid record is not taken as a list of one.
    EXPECT_EQ(read_records<LocalEntry>(entry).error(), "Expected a list of LocalEntry.");
}

} // namespace
} // namespace wisp
