// The synchronisation run and its controller against the real stand-in server, core and keychain.

#include "sync_fixture.h"

#include <QTimer>

#include "client/cache/data_cache.h"
#include "client/server/account.h"
#include "client/server/sync_answers.h"
#include "client/server/sync_controller.h"
#include "client/server/sync_remote.h"
#include "client/time/clock.h"
#include "events/event_bus.h"

#include <algorithm>
#include <set>

using namespace wisp;
using namespace wisp::client;
using namespace wisp::testing;

namespace {

// Ids come out in the order of the "logs" array, so a caller can compare them directly with the
// order in which the entries were staged. The body must have a "logs" array whose items carry a
// string clientLogId.
std::vector<std::string> client_ids_of(const Json& batch_body) {
    std::vector<std::string> ids;
    for (const Json& log : batch_body["logs"])
        ids.push_back(log["clientLogId"].get<std::string>());
    return ids;
}

// One number per request body, in request order. Because bodies() keeps the order of the server's
// log, comparing with {100, 100, 50} checks the number of requests, their sizes and their sequence
// at once.
std::vector<std::size_t> batch_sizes(const std::vector<Json>& batches) {
    std::vector<std::size_t> sizes;
    for (const Json& body : batches)
        sizes.push_back(body["logs"].size());
    return sizes;
}

// Compared with the logged path for exact equality, so the firm is spelled out here, while the
// fault rules below match it with a wildcard.
const char* kBatchPath = "/v1/firms/northwind/stage/batch";

} // namespace

// ---- Reading the server's answers ----

TEST(SyncAnswers, BatchAnswerRecordsServerIdsOfSyncedEntriesOnly) {
    // Of the five logs, "b" is not among the synced ids, one "a" has a number for its id and the
    // last "c" has no id at all. That leaves a/s1 and c/s3. The unusable logs are skipped and do
    // not fail the answer.
    const Json answer = Json::parse(R"({"syncedClientLogIds":["a","c"],
        "logs":[{"id":"s1","clientLogId":"a"},{"id":"s2","clientLogId":"b"},{"id":"s3","clientLogId":"c"},
                {"id":7,"clientLogId":"a"},{"clientLogId":"c"}]})");
    auto parsed = batch_answer_of(answer, "/p");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->synced, (std::vector<std::string>{"a", "c"}));
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(parsed->server_ids, (std::vector<Pair>{{"a", "s1"}, {"c", "s3"}}));
}

// Four shapes are refused: both lists missing, "logs" missing, an id that is not a string, and an
// array where an object belongs. The path passed in has to turn up in the message, since that text
// is what tells which endpoint answered badly.
TEST(SyncAnswers, MalformedAnswersAreRefusedWithThePath) {
    for (const char* text :
         {R"({})", R"({"syncedClientLogIds":["a"]})", R"({"syncedClientLogIds":[1],"logs":[]})", R"([])"}) {
        auto parsed = batch_answer_of(Json::parse(text), "/v1/firms/x/stage/batch");
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_EQ(parsed.failure().kind, Error::Kind::Shown);
        EXPECT_NE(parsed.failure().message.find("/v1/firms/x/stage/batch"), std::string::npos);
    }
}

TEST(SyncAnswers, ListedEntriesBecomeRemoteEntries) {
    const Json logs = Json::parse(R"([
        {"id":"s1","clientLogId":"c1","rawText":"a","source":"desktop","githubPrUrl":null,"createdAt":"t1"},
        {"id":"s2","clientLogId":null,"rawText":"b","source":"web","githubPrUrl":"https://x/pull/1","createdAt":"t2"},
        {"id":"s3","rawText":"c","source":null,"createdAt":"t3"}])");
    auto remote = remote_entries_of(logs, "/p");
    ASSERT_TRUE(remote.ok());
    ASSERT_EQ(remote->size(), 3u);
    // Json keeps keys in insertion order, so comparing the dumped text pins the names, their order
    // and the explicit null for an absent pull request.
    EXPECT_EQ(
        Json((*remote)[0]).dump(),
        R"({"serverId":"s1","clientLogId":"c1","rawText":"a","source":"desktop","githubPrUrl":null,"createdAt":"t1"})");
    // A null clientLogId and a missing one are treated alike: the local id becomes "server-"
    // followed by the server's id, so s2 gives "server-s2" and s3 gives "server-s3".
    EXPECT_EQ((*remote)[1].client_log_id, "server-s2");
    EXPECT_EQ((*remote)[1].github_pr_url, "https://x/pull/1");
    EXPECT_EQ((*remote)[2].client_log_id, "server-s3");
    EXPECT_EQ((*remote)[2].source, ""); // made elsewhere without a source

    // A missing rawText refuses the whole list, unlike a missing source or clientLogId, which have
    // a substitute.
    auto bad = remote_entries_of(Json::parse(R"([{"id":"s1","source":"x","createdAt":"t"}])"), "/p");
    EXPECT_FALSE(bad.ok());
}

// The stage list read from its bytes gives what parsing it and reading its entries gives: the
// same entries, or the same failure in the same words.
TEST(SyncAnswers, StageListReadFromItsBytesMatchesTheParsedList) {
    const std::string entry =
        R"({"id":"s1","clientLogId":"c1","rawText":"a","source":"desktop","githubPrUrl":null,"createdAt":"t1"})";
    // The first body is read again by index after the loop, so it has to stay first. The others
    // can be reordered or added to freely, because the expected outcome is computed for each one
    // and not written down.
    const std::vector<std::string> bodies = {
        // Read: extra keys and nested values anywhere, escapes, a pair of surrogates, entries made
        // elsewhere, a repeated key counting with its last value.
        R"({"total":2,"logs":[)" + entry +
            R"(,{"extra":{"a":[1,{"b":null}]},"id":"s2","rawText":"q\"\\\u00e9\ud83d\ude00 ü","createdAt":"t2",
               "source":null,"clientLogId":7}],"next":null})",
        R"({"logs":[{"id":"s1","rawText":"x","createdAt":"t","id":"s9","source":"web","githubPrUrl":"https://x/pull/1"}]})",
        R"({"logs":[]})",
        R"({"logs":[{"id":"old"}],"logs":[)" + entry + "]}",
        " \t\r\n{\"logs\" : [ ] }\n",
        // Refused, each in its own words.
        "",
        "not json",
        "[]",
        R"({"logs":{}})",
        R"({})",
        R"({"logs":[)" + entry + R"(],"logs":7})",
        R"({"logs":[1]})",
        R"({"logs":[{"id":"s1","source":"x","createdAt":"t"}]})",
        R"({"logs":[{"id":"s1","rawText":"a","source":5,"createdAt":"t"}]})",
        R"({"logs":[{"id":"s1","rawText":"a","githubPrUrl":[],"createdAt":"t"}]})",
        R"({"logs":[{"id":["s1"],"rawText":"a","createdAt":"t"}]})",
        R"({"logs":[]} trailing)",
        R"({"logs":[],})",
        R"({"logs":[1e400]})",
        // Text the fast reader must not let through: a lone surrogate, bytes that are not UTF-8,
        // a surrogate written as UTF-8, a control character, a NUL after the answer, a byte order mark.
        R"({"logs":[{"id":"s1","rawText":"\udc00","createdAt":"t"}]})",
        R"({"logs":[{"id":"s1","rawText":"\ud800x","createdAt":"t"}]})",
        "{\"logs\":[{\"id\":\"s1\",\"rawText\":\"\xff\",\"createdAt\":\"t\"}]}",
        "{\"logs\":[{\"id\":\"s1\",\"rawText\":\"\xed\xa0\x80\",\"createdAt\":\"t\"}]}",
        "{\"logs\":[{\"id\":\"s1\",\"rawText\":\"a\x1d\",\"createdAt\":\"t\"}]}",
        std::string("{\"logs\":[]}\0x", 13),
        "\xef\xbb\xbf{\"logs\":[]}",
        // Deep nesting in a field nobody reads.
        R"({"logs":[],"deep":)" + std::string(5000, '[') + std::string(5000, ']') + "}",
    };
    for (const std::string& text : bodies) {
        // The explicit size matters for the body with a NUL: eleven bytes of JSON, the NUL and an
        // "x" make 13. Building the array from a C string would stop at the NUL and turn a body
        // that must be refused into a valid one.
        const QByteArray body(text.data(), static_cast<qsizetype>(text.size()));
        // A placeholder that one of the three branches below replaces. They follow the slow route,
        // which parses the answer, takes out its logs and reads the entries; the first step to
        // fail supplies the expected failure.
        Result<std::vector<RemoteEntry>> expected = Error::bare("");
        if (auto answer = parse_answer(body); !answer) {
            expected = answer.failure();
        } else if (auto logs = stage_logs_of(std::move(answer).value(), "/p"); !logs) {
            expected = logs.failure();
        } else {
            expected = remote_entries_of(std::move(logs).value(), "/p");
        }
        const auto read = stage_entries_of(body, "/p");
        EXPECT_EQ(read.ok(), expected.ok()) << text;
        // The mismatch is already recorded by the expectation above. Going on would read a value
        // from a failure, or a failure from a value.
        if (read.ok() != expected.ok())
            continue;
        if (read.ok())
            EXPECT_EQ(*read, *expected) << text;
        else
            EXPECT_EQ(read.failure().message, expected.failure().message) << text;
    }
    // Agreement alone would also hold if both routes made the same mistake, so one body is checked
    // against fixed values. Its second entry has the number 7 as clientLogId, which counts as no
    // client id and gives "server-s2".
    const auto first = stage_entries_of(QByteArray::fromStdString(bodies[0]), "/p");
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first->size(), 2u);
    EXPECT_EQ((*first)[1].client_log_id, "server-s2");
    EXPECT_EQ((*first)[1].raw_text, "q\"\\\u00e9\U0001F600 \u00fc");
}

// The batch answer read from its bytes gives what parsing it and reading it gives.
TEST(SyncAnswers, BatchAnswerReadFromItsBytesMatchesTheParsedAnswer) {
    // The first body is checked against fixed values after the loop and must stay first. It mixes
    // usable logs with a bare number, an array, a numeric id and a missing id, and its "extra"
    // object has a nested "logs" that must not be taken for the top-level one.
    const std::vector<std::string> bodies = {
        R"({"syncedClientLogIds":["a","c"],"logs":[{"id":"s1","clientLogId":"a","rawText":"x"},
            {"id":"s2","clientLogId":"b"},7,[1],{"id":"s3","clientLogId":"c"},{"id":7,"clientLogId":"a"},
            {"clientLogId":"c"},{"id":"s4","clientLogId":"a","id":"s5"}],"extra":{"logs":1}})",
        R"({"logs":[{"id":"s1","clientLogId":"a"}],"syncedClientLogIds":[],"syncedClientLogIds":["a","a"]})",
        R"({"syncedClientLogIds":[],"logs":[]})",
        // Refused, each in its own words.
        "",
        "[]",
        R"({})",
        R"({"syncedClientLogIds":["a"]})",
        R"({"syncedClientLogIds":[1],"logs":[]})",
        R"({"syncedClientLogIds":[{"a":1}],"logs":[]})",
        R"({"syncedClientLogIds":"a","logs":[]})",
        R"({"syncedClientLogIds":[],"logs":{}})",
        R"({"syncedClientLogIds":[],"logs":[]}x)",
        "{\"syncedClientLogIds\":[\"a\x1f\"],\"logs\":[]}",
        R"({"syncedClientLogIds":["\udc01"],"logs":[]})",
    };
    for (const std::string& text : bodies) {
        const QByteArray body = QByteArray::fromStdString(text);
        // Replaced by one of the two branches below, which parse the whole answer and then read
        // it. Their result or failure is the reference for the direct reader.
        Result<BatchAnswer> expected = Error::bare("");
        if (auto answer = parse_answer(body); !answer)
            expected = answer.failure();
        else
            expected = batch_answer_of(*answer, "/p");
        const auto read = batch_answer_from(body, "/p");
        EXPECT_EQ(read.ok(), expected.ok()) << text;
        if (read.ok() != expected.ok())
            continue;
        if (read.ok()) {
            EXPECT_EQ(read->synced, expected->synced) << text;
            EXPECT_EQ(read->server_ids, expected->server_ids) << text;
        } else {
            EXPECT_EQ(read.failure().message, expected.failure().message) << text;
        }
    }
    const auto first = batch_answer_from(QByteArray::fromStdString(bodies[0]), "/p");
    ASSERT_TRUE(first.ok());
    using Pair = std::pair<std::string, std::string>;
    // Two logs name "a", and both are kept in the order they came, without merging. The second has
    // its id key twice and the last one counts, so it is s5 and not s4. The log for "b" is dropped
    // because "b" is not among the synced ids.
    EXPECT_EQ(first->server_ids, (std::vector<Pair>{{"a", "s1"}, {"c", "s3"}, {"a", "s5"}}));
}

// ---- The run ----

using SyncRun = SyncFixture;

// 250 is above kStagedOneByOne, so the entries are seeded in one transaction. Their created_at has
// whole seconds, which means many can be equal, and the check on the first and last id therefore
// also needs entries of equal age to keep their staging order.
TEST_F(SyncRun, FlushSendsBatchesOfAHundredOldestFirst) {
    const auto ids = stage(250);
    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(*result, 250);
    EXPECT_EQ(waiting(), 0);

    const auto batches = bodies("POST", kBatchPath);
    ASSERT_EQ(batch_sizes(batches), (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(client_ids_of(batches[0]).front(), ids[0]);
    EXPECT_EQ(client_ids_of(batches[2]).back(), ids[249]);
    // The core's records go out unchanged, keys in their order.
    EXPECT_EQ(batches[0]["logs"][0].dump().rfind(R"({"clientLogId":")", 0), 0u);
    std::vector<std::string> keys;
    for (const auto& item : batches[0]["logs"][0].items())
        keys.push_back(item.key());
    // The order is part of what is compared: a renamed, added or moved key in the core's record
    // fails here.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"clientLogId", "rawText", "source", "githubPrUrl", "createdAt"}));

    // One id from each batch: 0 is in the first, 150 in the second (100 to 199) and 249 in the
    // third. A server id recorded for the first batch alone would not pass.
    for (const auto& id : {ids[0], ids[150], ids[249]}) {
        auto server_id = core.queue_server_id(id);
        ASSERT_TRUE(server_id.ok());
        EXPECT_TRUE(server_id->has_value()) << id;
    }
}

// Ten batches of 100 make 1000, so 50 of the 1050 entries stay for a later run. Stopping at the
// limit is a success, and the result counts what was sent, not what was waiting.
TEST_F(SyncRun, AtMostTenBatchesPerRun) {
    stage(1050);
    auto first = sync();
    ASSERT_TRUE(first.ok()) << first.failure().message;
    EXPECT_EQ(*first, 1000);
    EXPECT_EQ(bodies("POST", kBatchPath).size(), 10u);
    EXPECT_EQ(waiting(), 50);
}

TEST_F(SyncRun, PartlySyncedBatchLeavesTheRestForTheNextBatch) {
    const auto ids = stage(100);
    // The server takes 60 of the first 100 entries and, as the rule applies once, treats the next
    // batch normally. The flush has to build that batch from what is still unsynced, ids 60 to 99,
    // and the result adds up to 60 + 40 = 100.
    server.fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"partial", 60}, {"times", 1}});
    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(*result, 100);

    const auto batches = bodies("POST", kBatchPath);
    ASSERT_EQ(batch_sizes(batches), (std::vector<std::size_t>{100, 40}));
    EXPECT_EQ(client_ids_of(batches[1]), std::vector<std::string>(ids.begin() + 60, ids.end()));
    EXPECT_EQ(waiting(), 0);
    // The last entry the partial answer did accept. It must have its server id even though the
    // batch as a whole was incomplete.
    EXPECT_TRUE(core.queue_server_id(ids[59])->has_value());
}

TEST_F(SyncRun, BatchSyncingNothingEndsTheFlushAndTheRunGoesOn) {
    stage(150);
    // The rule is used up by one request, so a second batch would have been accepted. Seeing a
    // single POST below shows that the flush stops by itself when a batch makes no progress,
    // instead of sending the same entries again.
    server.fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"partial", 0}, {"times", 1}});
    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(bodies("POST", kBatchPath).size(), 1u);
    EXPECT_EQ(bodies("GET", "/v1/firms/northwind/stage").size(), 1u); // reconciled all the same
    EXPECT_EQ(waiting(), 150);
}

// The entry is added through the admin interface without a client id, so the device first hears of
// it from the stage list. It has to land in the local queue as already synced, or the next run
// would send it back to the server as new.
TEST_F(SyncRun, ServerEntryWithoutClientIdIsKeptUnderItsServerId) {
    const Json added = server.admin("POST", "/_admin/stage", {{"rawText", "made on the web"}});
    const std::string server_id = added["log"]["id"].get<std::string>();
    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;

    auto staged = core.queue_list_staged();
    ASSERT_TRUE(staged.ok());
    ASSERT_EQ(staged->size(), 1u);
    EXPECT_EQ((*staged)[0].client_log_id, "server-" + server_id);
    EXPECT_EQ((*staged)[0].raw_text, "made on the web");
    EXPECT_TRUE((*staged)[0].synced);
    EXPECT_EQ(*core.queue_server_id("server-" + server_id), server_id);
}

TEST_F(SyncRun, EntriesTheServerNoLongerListsLeaveTheQueue) {
    const auto ids = stage(2);
    ASSERT_TRUE(sync().ok());
    // The first star opens the Result and the second the optional inside it. This needs the sync
    // above to have succeeded, as an entry has no server id before then.
    const std::string gone = **core.queue_server_id(ids[0]);
    // The deletion goes straight to the server and bypasses the local queue, so the device still
    // holds the entry until the next run compares its queue with the server's list.
    ASSERT_TRUE(run(api.call(server.base(), "/v1/firms/northwind/stage/" + gone,
                             CallOptions{"DELETE", {}, {}, credentials.api_key, {}}))
                    .ok());
    ASSERT_TRUE(sync().ok());
    auto staged = core.queue_list_staged();
    ASSERT_EQ(staged->size(), 1u);
    EXPECT_EQ((*staged)[0].client_log_id, ids[1]);
}

TEST_F(SyncRun, ServerIdsAreRecordedForAWholeBatchOrNotAtAll) {
    const auto ids = stage(2);
    // Unknown ids change nothing; every known one gets its id, in the order given.
    ASSERT_TRUE(core.queue_set_server_ids({{ids[0], "s-0"}, {"not-here", "s-x"}, {ids[1], "s-1"}}).ok());
    EXPECT_EQ(*core.queue_server_id(ids[0]), "s-0");
    EXPECT_EQ(*core.queue_server_id(ids[1]), "s-1");
    EXPECT_EQ(*core.queue_server_id("not-here"), std::nullopt);

    // A malformed pair refuses the whole command before anything is written.
    Json pairs = Json::array({{{"clientLogId", ids[0]}, {"serverId", "s-2"}}, {{"clientLogId", ids[1]}}});
    // Sent as raw arguments, because the pair without a serverId cannot be written with the
    // complete pairs used above. The first pair is valid and would store "s-2" if pairs were
    // applied one by one; finding "s-0" afterwards shows that checking comes before writing.
    auto refused = core.invoke("queue_set_server_ids", {{"pairs", pairs}});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("serverId"), std::string::npos) << refused.error();
    EXPECT_EQ(*core.queue_server_id(ids[0]), "s-0");
}

TEST_F(SyncRun, ResolvingOneServerIdRecordsEveryListedOne) {
    const auto ids = stage(3);
    std::vector<std::string> server_ids;
    for (const auto& id : ids) {
        const Json added =
            server.admin("POST", "/_admin/stage", {{"rawText", "elsewhere"}, {"clientLogId", id}});
        server_ids.push_back(added["log"]["id"].get<std::string>());
    }
    // The entries are now marked synced without a server id, as no batch answer was ever read for
    // them. The server lists them under the same client ids, which is what lets the lookup below
    // match them.
    ASSERT_EQ(*core.queue_mark_synced(ids), 3);

    RunContext context{core, api, credentials, {}, {}};
    // One id is asked for, but the list fetched to find it names all three entries, and the loop
    // below expects the ids of the other two to be stored as well.
    auto resolved = run(resolve_server_id(context, ids[1]));
    ASSERT_TRUE(resolved.ok()) << resolved.failure().message;
    EXPECT_EQ(*resolved, server_ids[1]);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(*core.queue_server_id(ids[i]), server_ids[i]);

    // An id the server does not list is a successful answer with no value. Callers have to tell
    // this apart from a failed request, which says nothing about whether the entry exists.
    auto absent = run(resolve_server_id(context, "nobody"));
    ASSERT_TRUE(absent.ok()) << absent.failure().message;
    EXPECT_EQ(*absent, std::nullopt);
}

// ---- The outbox ----

TEST_F(SyncRun, OutboxEditAndDeletionReachTheServer) {
    const auto ids = stage(2);
    ASSERT_TRUE(sync().ok());
    const std::string edited = **core.queue_server_id(ids[0]);
    const std::string deleted = **core.queue_server_id(ids[1]);
    ASSERT_TRUE(core.queue_edit(ids[0], "  new text ", std::nullopt).ok());
    ASSERT_TRUE(core.queue_delete(ids[1]).ok());
    // Clears the first run's requests, so the counts and the fixed position checked below refer to
    // the second run alone.
    server.clear_requests();

    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    const auto patches = bodies("PATCH", "/v1/firms/northwind/stage/" + edited);
    ASSERT_EQ(patches.size(), 1u);
    // The text was edited with spaces around it and goes out trimmed. The pull request is sent as
    // an explicit null and is not left out.
    EXPECT_EQ(patches[0].dump(), R"({"githubPrUrl":null,"rawText":"new text"})");
    const auto lines = request_lines();
    ASSERT_GE(lines.size(), 5u);
    // Index 4 is the fifth request since the log was cleared, so an extra request earlier in the
    // run would move it and fail this line.
    EXPECT_EQ(lines[4], "DELETE /v1/firms/northwind/stage/" + deleted);
    EXPECT_TRUE(core.outbox_list()->empty());
    EXPECT_EQ(waiting(), 0);
    auto staged = core.queue_list_staged();
    ASSERT_EQ(staged->size(), 1u);
    EXPECT_EQ((*staged)[0].raw_text, "new text");
}

TEST_F(SyncRun, UpdateAnswered404IsDroppedAndTheRunGoesOn) {
    const auto ids = stage(1);
    ASSERT_TRUE(sync().ok());
    const std::string server_id = **core.queue_server_id(ids[0]);
    // Someone removed it on the server meanwhile.
    ASSERT_TRUE(run(api.call(server.base(), "/v1/firms/northwind/stage/" + server_id,
                             CallOptions{"DELETE", {}, {}, credentials.api_key, {}}))
                    .ok());
    // The device has not heard of the removal and accepts the edit, which queues an update for an
    // entry that is gone. The 404 it meets is final, as retrying could not succeed and the item
    // would block the outbox for good.
    ASSERT_TRUE(core.queue_edit(ids[0], "edited", std::nullopt).ok());
    server.clear_requests();

    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(bodies("PATCH", "/v1/firms/northwind/stage/" + server_id).size(), 1u);
    EXPECT_TRUE(core.outbox_list()->empty());
    EXPECT_EQ(waiting(), 0);
    EXPECT_TRUE(core.queue_list_staged()->empty()); // reconciliation ran after it
}

// A 404 from something in front of the server (the entry is still listed) does not drop the
// change: the item fails and goes through with the next run.
TEST_F(SyncRun, UpdateAnswered404ForAnEntryStillListedIsKept) {
    const auto ids = stage(1);
    ASSERT_TRUE(sync().ok());
    const std::string server_id = **core.queue_server_id(ids[0]);
    ASSERT_TRUE(core.queue_edit(ids[0], "edited", std::nullopt).ok());
    // Only the PATCH is answered with 404, and just once; the entry stays in the server's list.
    // That list is what separates this case from a real removal.
    server.fault({{"method", "PATCH"}, {"path", "/v1/firms/*/stage/*"}, {"status", 404}, {"times", 1}});

    auto failed = sync();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().message, "Wisp API answered 404 on /v1/firms/northwind/stage/" + server_id);
    // The item stays with one attempt counted. The rule is used up by then, so the next run sends
    // the same change again and it goes through.
    ASSERT_EQ(core.outbox_list()->size(), 1u);
    EXPECT_EQ(core.outbox_list()->at(0).attempts, 1);

    ASSERT_TRUE(sync().ok());
    EXPECT_TRUE(core.outbox_list()->empty());
    const Json stage = server.admin("GET", "/_admin/state")["stage"];
    ASSERT_EQ(stage.size(), 1u);
    EXPECT_EQ(stage[0]["rawText"], "edited");
}

// An entry edited or deleted while its batch was on the way: the answer marks it synced, and the
// change still reaches the server.
TEST_F(SyncRun, ChangesMadeWhileTheBatchIsUnderWayReachTheServer) {
    const auto ids = stage(3);
    // The answer is held back for 300 ms and the timer below fires at 100 ms, so the edit and the
    // deletion fall between sending the batch and reading its answer. The batch still carries the
    // old text and the deleted entry.
    server.fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"delayMs", 300}, {"times", 1}});
    // The timer fires because sync() runs the event loop while it waits. An ASSERT in this lambda
    // leaves just the lambda, not the test.
    QTimer::singleShot(100, [&] {
        ASSERT_TRUE(core.queue_edit(ids[0], "edited in flight", std::nullopt).ok());
        ASSERT_TRUE(core.queue_delete(ids[1]).ok());
    });
    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    const Json stage = server.admin("GET", "/_admin/state")["stage"];
    std::vector<std::string> texts;
    for (const Json& log : stage)
        texts.push_back(log["rawText"]);
    // All three entries were in the batch. "entry 0" was changed and "entry 1" removed by
    // follow-up requests in the same run, which leaves the edited text and the untouched "entry
    // 2".
    EXPECT_EQ(texts, (std::vector<std::string>{"edited in flight", "entry 2"}));
    EXPECT_EQ(waiting(), 0);
}

TEST_F(SyncRun, DeletionOfAnEntryNoServerKnowsIsDroppedWithoutARequest) {
    const auto ids = stage(1);
    // On the server as far as this device knows, but without a server id and not listed there.
    ASSERT_EQ(*core.queue_mark_synced({ids[0]}), 1);
    ASSERT_TRUE(core.queue_delete(ids[0]).ok());
    // The waiting count covers more than unsynced entries: the entry is marked synced and gone
    // from the queue, and its pending deletion still counts as one.
    ASSERT_EQ(waiting(), 1);

    auto result = sync();
    ASSERT_TRUE(result.ok()) << result.failure().message;
    for (const std::string& line : request_lines())
        EXPECT_EQ(line.rfind("DELETE", 0), std::string::npos) << line;
    EXPECT_TRUE(core.outbox_list()->empty());
    EXPECT_EQ(waiting(), 0);
}

TEST_F(SyncRun, FailingOutboxItemIsCountedAndHoldsBackEverythingAfterIt) {
    const auto ids = stage(2);
    ASSERT_TRUE(sync().ok());
    const std::string first = **core.queue_server_id(ids[0]);
    ASSERT_TRUE(core.queue_edit(ids[0], "one", std::nullopt).ok());
    ASSERT_TRUE(core.queue_edit(ids[1], "two", std::nullopt).ok());
    // Without "times" the rule stays in force, so both attempts in the loop below meet the same
    // 500.
    server.fault({{"method", "PATCH"}, {"path", "/v1/firms/*/stage/" + first}, {"status", 500}});
    server.clear_requests();

    // The first item's count goes from 1 to 2 while the second stays at 0. The outbox is sent in
    // order, and a failing item ends the run, so a later change cannot overtake an earlier one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        auto result = sync();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failure().message, "Wisp API answered 500 on /v1/firms/northwind/stage/" + first);
        auto outbox = core.outbox_list();
        ASSERT_EQ(outbox->size(), 2u);
        EXPECT_EQ((*outbox)[0].client_log_id, ids[0]);
        EXPECT_EQ((*outbox)[0].attempts, attempt);
        EXPECT_EQ((*outbox)[1].attempts, 0);
    }
    // Never the second item, never the reconciliation.
    for (const std::string& line : request_lines())
        EXPECT_TRUE(line == "GET /v1/auth/me" || line == "PATCH /v1/firms/northwind/stage/" + first) << line;
}

// ---- The whole run, request by request ----

TEST_F(SyncRun, RunSendsItsRequestsInOrder) {
    // The setup gives the run one piece of work for each sending stage: an edited entry that is
    // already synced (PATCH), a new entry (batch) and a commit naming that new entry. The batch
    // has to come before the commit, because the commit refers to the entry by a server id it does
    // not have until then.
    const auto old_ids = stage(1, "old");
    ASSERT_TRUE(sync().ok());
    const std::string old_server_id = **core.queue_server_id(old_ids[0]);
    ASSERT_TRUE(
        core.queue_edit(old_ids[0], "old, edited", std::string("https://github.com/o/r/pull/1")).ok());
    const auto new_ids = stage(1, "new");
    NewCommit commit{new_id(), "  Shipped it  ", "output", std::string(""), {new_ids[0]}};
    NewProof link{new_id(), "github_pr", std::string("https://github.com/o/r/pull/2"), std::nullopt,
                  std::nullopt};
    ASSERT_TRUE(core.commit_create_local(commit, {link}).ok());
    server.clear_requests();

    std::vector<SyncStep::Kind> steps;
    auto result = sync([&](const SyncStep& step) { steps.push_back(step.kind); });
    ASSERT_TRUE(result.ok()) << result.failure().message;
    EXPECT_EQ(*result, 2); // one entry flushed, one commit published

    auto lines = request_lines();
    // Nine requests in a fixed order plus the three GitHub reads, which have no order among
    // themselves and are therefore compared as a set.
    ASSERT_EQ(lines.size(), 12u);
    const std::vector<std::string> ordered(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(ordered, (std::vector<std::string>{
                           "GET /v1/auth/me",
                           "POST /v1/firms/northwind/stage/batch",
                           "GET /v1/auth/me",
                           "PATCH /v1/firms/northwind/stage/" + old_server_id,
                           "POST /v1/firms/northwind/commits",
                           "GET /v1/auth/me",
                           "GET /v1/firms/northwind/stage",
                           "GET /v1/auth/firms",
                           "GET /v1/firms/northwind/projects",
                       }));
    // The three GitHub reads go out together.
    EXPECT_EQ(std::set<std::string>(lines.begin() + 9, lines.end()),
              (std::set<std::string>{"GET /v1/auth/connections/github/repos",
                                     "GET /v1/auth/connections/github/pull-requests",
                                     "GET /v1/auth/connections/github/commits"}));
    for (const Json& entry : server.requests())
        EXPECT_TRUE(entry["authorization"].get<bool>()) << entry["path"];

    EXPECT_EQ(bodies("PATCH", "/v1/firms/northwind/stage/" + old_server_id)[0].dump(),
              R"({"githubPrUrl":"https://github.com/o/r/pull/1","rawText":"old, edited"})");
    // The entry left the queue with its commit; its server id is the one the batch recorded.
    Json created = bodies("POST", "/v1/firms/northwind/commits").at(0);
    // The server id differs from run to run, so it is checked for presence and then replaced by a
    // fixed word. That allows the whole body to be compared as text, including key order, the
    // trimmed summary and the proof, which goes out with kind "url".
    ASSERT_EQ(created["stagedLogIds"].size(), 1u);
    EXPECT_FALSE(created["stagedLogIds"][0].get<std::string>().empty());
    created["stagedLogIds"][0] = "ID";
    EXPECT_EQ(created.dump(), R"({"type":"output","summary":"Shipped it","stagedLogIds":["ID"],)"
                              R"("proofs":[{"kind":"url","url":"https://github.com/o/r/pull/2"}]})");

    using K = SyncStep::Kind;
    // Steps are reported once per stage, not per request: the account is looked up three times
    // above, but Lookup appears once. The edit in the outbox is a step of its own although it does
    // not add to the result of 2.
    EXPECT_EQ(steps, (std::vector<K>{K::Lookup, K::Batch, K::Outbox, K::Commit, K::Reconcile, K::Workspace,
                                     K::GithubWork}));
    EXPECT_EQ(waiting(), 0);
    EXPECT_TRUE(core.commit_list_pending()->empty());
}

TEST_F(SyncRun, WorkspaceFailureFailsTheRunOnlyWithoutAStoredCopy) {
    // The rule has no "times", so the same 503 is met again by the second run. The one difference
    // is the stored copy written in between, which turns the failure into something the run can
    // live with.
    server.fault({{"method", "GET"}, {"path", "/v1/auth/firms"}, {"status", 503}});
    auto without_copy = sync();
    ASSERT_FALSE(without_copy.ok());
    EXPECT_EQ(without_copy.failure().message, "Wisp API answered 503 on /v1/auth/firms");

    ASSERT_TRUE(
        core.cache_set("workspace", R"({"firms":{"firms":[],"activeFirmSlug":"northwind"},"projects":{}})")
            .ok());
    EXPECT_TRUE(sync().ok());
}

// The run succeeds, and the failed GitHub reads show up in the progress hook alone, as a last step
// with ok set to false.
TEST_F(SyncRun, GithubFailureIsIgnored) {
    server.fault({{"method", "GET"}, {"path", "/v1/auth/connections/github/*"}, {"status", 500}});
    std::vector<SyncStep> steps;
    auto result = sync([&](const SyncStep& step) { steps.push_back(step); });
    ASSERT_TRUE(result.ok()) << result.failure().message;
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().kind, SyncStep::Kind::GithubWork);
    EXPECT_FALSE(steps.back().ok);
}

// ---- The controller ----

class SyncControl : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        account.set_data_cache(&cache);
        account.set_event_bus(&bus);
        controller.set_account(&account);
        controller.set_event_bus(&bus);
        bus.listen(QStringLiteral("quick"), QString::fromLatin1("wisp:local-changed"), &bus,
                   [this](const Json& payload) { notices.push_back(payload); });
    }

    // The run number alone is not enough, since it already goes up when a run starts; the
    // in-flight flag and the status must have come to rest too. The lambda picks the template
    // overload of wait_until, whose limit is 20 seconds.
    bool settled(std::uint64_t runs) {
        return wait_until([&] {
            return controller.current_run() >= runs && !controller.in_flight() &&
                   controller.status() != SyncController::Status::Running;
        });
    }

    // Members are built in this order and destroyed in reverse. The clock and the cache must come
    // first because the objects below are constructed from them, and the controller goes away
    // before the account and the bus it was given.
    FakeClock clock;
    DataCache cache{clock};
    EventBus bus;
    Account account{core, api, clock, [](const std::string&) { return Status{}; }};
    SyncController controller{core, api, cache, clock};
    std::vector<Json> notices;
};

TEST_F(SyncControl, BacklogGoesOutInRunsThatFollowAtOnce) {
    stage(1500);
    controller.start();
    ASSERT_TRUE(wait_until([&] { return controller.in_flight(); }));
    EXPECT_FALSE(controller.request_sync()); // one run at a time; the request is dropped

    // The clock is not advanced in this test, so the second run cannot come from the timer. The
    // first run sends ten batches (1000 entries) and the second the remaining five (500), which
    // makes 15 batches of 100.
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(controller.current_run(), 2u);
    EXPECT_EQ(controller.status(), SyncController::Status::Succeeded);
    // The result of the last run alone, not the sum of both.
    EXPECT_EQ(controller.last_result(), 500);
    EXPECT_EQ(batch_sizes(bodies("POST", kBatchPath)), std::vector<std::size_t>(15, 100));
    ASSERT_TRUE(wait_until([&] { return controller.waiting_count() == 0; }));
    ASSERT_TRUE(wait_until([&] { return notices.size() >= 2; }));
    EXPECT_EQ(notices[0].dump(), R"({"source":"main","scopes":["sync"]})");
}

TEST_F(SyncControl, TimerRunsEveryMinuteEvenWithNothingWaiting) {
    controller.start();
    // Waits until the controller knows both the count and the credentials. Otherwise the zero
    // below might just mean that it had not finished loading.
    ASSERT_TRUE(
        wait_until([&] { return controller.waiting_count().has_value() && controller.credentials(); }));
    EXPECT_EQ(controller.current_run(), 0u);

    clock.advance(SyncController::kTimerPeriod);
    ASSERT_TRUE(settled(1));
    // Only the lookups, the reconciliation and the renewals.
    auto lines = request_lines();
    // Five requests in order and the three GitHub reads, which have no fixed order and are checked
    // by number alone. With nothing to flush, the two account lookups follow each other with no
    // batch between them.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"GET /v1/auth/me", "GET /v1/auth/me", "GET /v1/firms/northwind/stage",
                                        "GET /v1/auth/firms", "GET /v1/firms/northwind/projects"}));
    EXPECT_EQ(bodies("POST", kBatchPath).size(), 0u);

    // A second period shows that the timer goes on after a run and does not fire just once.
    clock.advance(SyncController::kTimerPeriod);
    EXPECT_TRUE(settled(2));
}

TEST_F(SyncControl, NothingRunsSignedOutOrOffline) {
    ASSERT_TRUE(core.credentials_clear().ok());
    stage(3);
    controller.set_online(false);
    controller.start();
    ASSERT_TRUE(wait_until([&] { return controller.waiting_count() == 3; }));
    clock.advance(SyncController::kTimerPeriod);
    EXPECT_FALSE(controller.request_sync());

    // Back online but still signed out.
    controller.set_online(true);
    // Neither the elapsed period, the explicit request nor the return online has started a run, as
    // there are no credentials. The request log checked next is empty even though SetUp made an
    // admin call, so such calls are not logged.
    EXPECT_EQ(controller.current_run(), 0u);
    EXPECT_TRUE(server.requests().empty());

    // Signing in with work waiting starts a run at once.
    ASSERT_TRUE(core.credentials_save(credentials).ok());
    // The credentials were saved directly in the core, so the cached copy still says signed out.
    // Invalidating it is what makes the controller look again and start on the three waiting
    // entries.
    run(cache.invalidate(cache_keys::credentials()));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(controller.status(), SyncController::Status::Succeeded);
    EXPECT_EQ(waiting(), 0);
}

TEST_F(SyncControl, ComingBackOnlineWithWorkWaitingStartsARun) {
    controller.set_online(false);
    stage(2);
    controller.start();
    // Both conditions for a run are known to the controller at this point, so being offline is the
    // one thing that holds it back in the check below.
    ASSERT_TRUE(wait_until([&] { return controller.waiting_count() == 2 && controller.credentials(); }));
    EXPECT_EQ(controller.current_run(), 0u);
    controller.set_online(true);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(waiting(), 0);
}

TEST_F(SyncControl, RefusedKeySignsOutAndKeepsTheQueue) {
    stage(2);
    // The key is revoked on the server while the device still has it stored. The first account
    // lookup gets a 401, which fails the run and removes the stored credentials but leaves both
    // entries in the queue for after the next sign-in.
    server.admin("POST", "/_admin/keys/revoke", Json::object());
    controller.start();
    ASSERT_TRUE(settled(1));

    EXPECT_EQ(controller.status(), SyncController::Status::Failed);
    ASSERT_TRUE(controller.last_failure());
    EXPECT_EQ(controller.last_failure()->message, "Wisp API answered 401 on /v1/auth/me");
    EXPECT_FALSE(*core.credentials_load());
    EXPECT_EQ(waiting(), 2);
    // Waited for because the controller's own view of the credentials follows the stored ones and
    // may lag behind the end of the run.
    ASSERT_TRUE(wait_until([&] { return !controller.credentials(); }));
    // Signed out now: the timer finds nothing to do.
    clock.advance(SyncController::kTimerPeriod);
    EXPECT_EQ(controller.current_run(), 1u);
}

TEST_F(SyncControl, FailedRunIsClearedByTheNextAndRetryStartsIt) {
    stage(1);
    // The lookup comes before the batch, so the 502 ends the run with nothing sent and the entry
    // still waiting. The rule is then used up, and the retry meets a working server.
    server.fault({{"method", "GET"}, {"path", "/v1/auth/me"}, {"status", 502}, {"times", 1}});
    controller.start();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(controller.status(), SyncController::Status::Failed);
    EXPECT_EQ(waiting(), 1);

    ASSERT_TRUE(controller.request_sync()); // "Retry"
    // Read before the event loop runs again: the request itself switches the status and clears the
    // old failure, without waiting for an answer.
    EXPECT_EQ(controller.status(), SyncController::Status::Running);
    EXPECT_FALSE(controller.last_failure());
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(controller.status(), SyncController::Status::Succeeded);
    EXPECT_EQ(waiting(), 0);
}

TEST_F(SyncControl, RemoteRequestStartsARunAndReportsHowItSettled) {
    bridge::Dispatcher app_commands;
    add_remote_sync_commands(app_commands, controller);
    // Goes through a dispatcher with just the remote commands, so the answers below are compared
    // as the complete JSON a caller receives.
    auto ask = [&](const char* command) {
        bridge::Request request;
        request.command = command;
        return app_commands.dispatch(request).json();
    };
    controller.start();
    ASSERT_TRUE(wait_until([&] { return controller.credentials().has_value(); }));

    const Json started = ask(kRemoteSyncRequest);
    EXPECT_EQ(started.dump(), R"({"started":true,"run":1,"reason":null})");
    // A request during a run is not an error. It answers started false with the number of the run
    // under way, so the caller can wait for that one by polling until settledRun reaches it.
    EXPECT_EQ(ask(kRemoteSyncRequest).dump(), R"({"started":false,"run":1,"reason":null})"); // under way
    ASSERT_TRUE(wait_until([&] { return ask(kRemoteSyncStatus)["settledRun"] == 1; }));
    EXPECT_EQ(ask(kRemoteSyncStatus).dump(),
              R"({"run":1,"inFlight":false,"settledRun":1,"succeeded":true,"result":0,"message":null})");

    // Offline by the system's word: a request from wispctl still tries the server.
    controller.set_online(false);
    EXPECT_EQ(ask(kRemoteSyncRequest).dump(), R"({"started":true,"run":2,"reason":null})");
    ASSERT_TRUE(wait_until([&] { return ask(kRemoteSyncStatus)["settledRun"] == 2; }));
}

TEST_F(SyncControl, OfflineIsAdviceTheTimerAndRetryStillTryTheServer) {
    controller.set_online(false);
    stage(2);
    controller.start();
    ASSERT_TRUE(wait_until([&] { return controller.waiting_count() == 2 && controller.credentials(); }));
    EXPECT_EQ(controller.current_run(), 0u); // a change alone starts nothing while offline

    clock.advance(SyncController::kTimerPeriod);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(controller.status(), SyncController::Status::Succeeded);
    // Two separate values: system_online() keeps what set_online() was told, while online() also
    // follows whether the server could be reached.
    EXPECT_TRUE(controller.online()); // the server answered, whatever the system says
    EXPECT_FALSE(controller.system_online());

    // A server that is not reached: the attempt stays quiet, and the window is offline again.
    server.fault({{"method", "GET"}, {"path", "/v1/auth/me"}, {"drop", true}, {"times", 1}});
    ASSERT_TRUE(controller.request_sync()); // "Retry"
    ASSERT_TRUE(settled(2));
    EXPECT_FALSE(controller.online());
    EXPECT_EQ(controller.status(), SyncController::Status::Idle);
    // The message is streamed only if the expectation fails, and in that case there is a failure
    // to read it from.
    EXPECT_FALSE(controller.last_failure()) << controller.last_failure()->message;
}
