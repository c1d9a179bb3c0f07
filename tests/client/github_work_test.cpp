#include "bridge/dispatcher.h"
#include "client/proofs/github_work.h"
#include "client/server/api.h"
#include "standin_fixture.h"

#include <gtest/gtest.h>

#include <set>

using namespace wisp;
using namespace wisp::client;
using wisp::testing::run;

namespace {

// Fixed clock for the row builders and the fixture's reads, so relative texts do not depend on
// when the test runs: 09:00 on the same day gives "3 hours ago", and midnight at the start of 9
// March, 36 hours back, gives "yesterday".
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00.000Z"), Qt::ISODateWithMs);

TEST(GithubRows, DetailTextsOfPullRequestsAndCommits) {
    struct Case {
        const char* name;
        Json item;
        // Selects the builder under test: true sends the item to commit_row, false to
        // pull_request_row.
        bool commit;
        GithubRow expected;
    };
    const Case cases[] = {
        {"draft pull request",
         {{"url", "https://github.com/octo/app/pull/12"},
          {"title", "Faster sync"},
          {"repoFullName", "octo/app"},
          {"number", 12},
          {"draft", true},
          {"state", "open"},
          {"updatedAt", "2026-03-10T09:00:00Z"}},
         false,
         {"https://github.com/octo/app/pull/12", "Faster sync",
          "octo/app#12 \u00B7 draft \u00B7 updated 3 hours ago", "open"}},
        {"merged pull request",
         {{"url", "u"},
          {"title", "t"},
          {"repoFullName", "octo/app"},
          {"number", 7},
          {"draft", false},
          {"state", "merged"},
          {"updatedAt", "2026-03-10T09:00:00Z"}},
         false,
         {"u", "t", "octo/app#7 \u00B7 updated 3 hours ago", "merged"}},
        // The hash is cut, never changed in case.
        {"commit",
         {{"url", "c"},
          {"title", "Fix"},
          {"repoFullName", "octo/app"},
          {"sha", "1A2B3C4D5E"},
          {"committedAt", "2026-03-09T00:00:00Z"}},
         true,
         {"c", "Fix", "octo/app@1A2B3C4 \u00B7 yesterday", "commit"}},
        {"short hash",
         {{"url", "c"},
          {"title", "Fix"},
          {"repoFullName", "o/a"},
          {"sha", "abc"},
          {"committedAt", "2026-03-09T00:00:00Z"}},
         true,
         {"c", "Fix", "o/a@abc \u00B7 yesterday", "commit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.commit ? commit_row(c.item, kNow) : pull_request_row(c.item, kNow), c.expected);
    }
}

TEST(GithubShown, LoadedDataStaysAndAbsentDataIsUnavailable) {
    // The three flags passed after the data act here as loading, failed and signed in, in that
    // order.
    GithubWork loaded;
    loaded.connected = true;
    loaded.repos = {"octo/app"};
    loaded.commits = {{"c", "Fix", "d", "commit"}};
    const Json data = to_json(loaded);

    // Data is handed in although the user is signed out, and none of it may show: connected is
    // empty, not true, and the repository list is empty too.
    auto signed_out = github_work_shown(data, false, false, false);
    EXPECT_TRUE(signed_out.is_unavailable);
    EXPECT_FALSE(signed_out.connected.has_value());
    EXPECT_TRUE(signed_out.repos.empty());

    // Without data, a request under way counts as loading and not as unavailable; the same call
    // with the failed flag instead, just below, does count as unavailable.
    auto first_load = github_work_shown(std::nullopt, true, false, true);
    EXPECT_TRUE(first_load.is_loading);
    EXPECT_FALSE(first_load.is_unavailable);

    auto failed = github_work_shown(std::nullopt, false, true, true);
    EXPECT_TRUE(failed.is_unavailable);

    auto kept = github_work_shown(data, false, true, true); // a later refresh failed
    EXPECT_FALSE(kept.is_unavailable);
    EXPECT_EQ(kept.connected, true);
    EXPECT_EQ(kept.commits, loaded.commits);
}

class GithubWorkTest : public ::testing::Test {
protected:
    // The log is cleared after the key is minted, so that the setup's own traffic does not enter
    // the request counts checked in the tests.
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        const Json key = server.mint_key();
        credentials = {server.base(), key["apiKey"].get<std::string>(), "sam"};
        server.clear_requests();
    }

    // Waits for the read to finish and hands back its Result, so the tests can be written as plain
    // sequential code.
    Result<GithubWork> read(const std::string& filter) {
        return run(read_github_work(core, api, credentials, filter, kNow));
    }
    // There are two layers to open: the cache call can fail, and a successful call can hold no
    // value. Both give nullopt here. A value is parsed, so comparisons between snapshots are about
    // JSON content and not about its formatting.
    std::optional<Json> stored(const char* key) {
        auto text = core.cache_get(key);
        if (!text || !text->has_value())
            return std::nullopt;
        return Json::parse(**text);
    }
    // The server keeps running, but GETs below the GitHub connection path answer 503. The fault
    // carries no "times", and a test that wants to be online again deletes the faults first.
    void offline() {
        server.fault(Json{{"method", "GET"}, {"path", "/v1/auth/connections/github/*"}, {"status", 503}});
    }

    // A row's detail starts with the repository, followed by "#" for a pull request or "@" for a
    // commit. Cutting at the first of the two turns "octo/app#12 · draft" into "octo/app". If
    // neither occurs, the whole detail is taken.
    static std::set<std::string> repos_of(const std::vector<GithubRow>& rows) {
        std::set<std::string> out;
        for (const auto& r : rows)
            out.insert(r.detail.substr(0, r.detail.find_first_of("#@")));
        return out;
    }

    wisp::testing::Standin server;
    wisp::testing::PrivateHome home;
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    // Built from dispatcher, so it has to stay declared after it: members are initialised in
    // declaration order.
    CoreApi core{dispatcher, "main"};
    ApiClient api;
    StoredCredentials credentials;
};

TEST_F(GithubWorkTest, AllRepositoriesAreReadTogetherAndKept) {
    auto work = read(kAllRepositories);
    ASSERT_TRUE(work) << work.failure().message;
    // connected is an optional, so this comparison fails for an empty value as well as for false.
    EXPECT_EQ(work->connected, true);
    EXPECT_EQ(work->repos.size(), 3u);
    EXPECT_EQ(work->pull_requests.size(), 3u);
    EXPECT_EQ(work->commits.size(), 3u);
    EXPECT_FALSE(work->is_loading);
    EXPECT_FALSE(work->is_unavailable);

    const Json log = server.requests();
    // One request for each of the three lists, and no further call to find out whether the account
    // is connected.
    ASSERT_EQ(log.size(), 3u);
    for (const auto& entry : log) {
        // Reading all repositories sends no query at all, not a repo parameter with an empty
        // value.
        EXPECT_EQ(entry["query"], "");
        EXPECT_TRUE(entry["authorization"].get<bool>());
    }
    for (const char* key : {"github_repos", "github_pull_requests", "github_commits"})
        EXPECT_TRUE(stored(key).has_value()) << key;
}

TEST_F(GithubWorkTest, FilteredAnswersAreNeverKept) {
    ASSERT_TRUE(read(kAllRepositories));
    // Snapshots of the unfiltered copies, compared at the end to show that the narrower answers
    // did not overwrite them.
    const auto all_prs = stored("github_pull_requests");
    const auto all_commits = stored("github_commits");
    server.clear_requests();

    auto work = read("northwind/api-gateway");
    ASSERT_TRUE(work) << work.failure().message;
    EXPECT_EQ(repos_of(work->pull_requests), std::set<std::string>{"northwind/api-gateway"});
    EXPECT_EQ(work->repos.size(), 3u); // the repository list is always the full one

    const Json log = server.requests();
    int filtered = 0;
    // A match adds 1. The slash of the name goes out percent-encoded, and two requests carry the
    // filter, those for pull requests and commits.
    for (const auto& entry : log)
        filtered += entry["query"] == "repo=northwind%2Fapi-gateway";
    EXPECT_EQ(filtered, 2);
    EXPECT_EQ(stored("github_pull_requests"), all_prs);
    EXPECT_EQ(stored("github_commits"), all_commits);
}

TEST_F(GithubWorkTest, OfflineFilteredReadServesTheStoredCopyNarrowed) {
    auto online = read(kAllRepositories);
    ASSERT_TRUE(online);
    offline();

    auto work = read("northwind/api-gateway");
    ASSERT_TRUE(work) << work.failure().message;
    EXPECT_EQ(work->connected, true);
    EXPECT_EQ(work->repos, online->repos);
    ASSERT_FALSE(work->pull_requests.empty());
    EXPECT_EQ(repos_of(work->pull_requests), std::set<std::string>{"northwind/api-gateway"});
    // Strictly fewer rows than online show that rows were really dropped; returning the full copy
    // would make the sums equal.
    EXPECT_LT(work->pull_requests.size() + work->commits.size(),
              online->pull_requests.size() + online->commits.size());
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // "@" in it keeps a longer repository name with the same beginning from passing.
    for (const auto& row : work->commits)
        EXPECT_EQ(row.detail.rfind("northwind/api-gateway@", 0), 0u) << row.detail;

    // A stored copy that says "not connected" serves unchanged.
    server.admin("DELETE", "/_admin/faults");
    server.admin("POST", "/_admin/github", Json{{"handle", "sam"}, {"connected", false}});
    // This read must reach the server, hence the deleted faults: it replaces the connected copy
    // with the disconnected one that the offline read below is to serve.
    ASSERT_TRUE(read(kAllRepositories));
    offline();
    auto disconnected = read("northwind/api-gateway");
    ASSERT_TRUE(disconnected);
    EXPECT_EQ(disconnected->connected, false);
    EXPECT_TRUE(disconnected->pull_requests.empty());
}

// Nothing has been stored yet at this point, so the failing commits request has no copy to fall
// back on, and its error becomes the error of the read.
TEST_F(GithubWorkTest, OneFailureWithoutACopyFailsTheWholeRead) {
    server.fault(Json{{"method", "GET"}, {"path", "/v1/auth/connections/github/commits"}, {"status", 500}});
    auto work = read(kAllRepositories);
    ASSERT_FALSE(work);
    EXPECT_TRUE(work.failure().is_api_status(500));
    EXPECT_EQ(work.failure().message, "Wisp API answered 500 on /v1/auth/connections/github/commits");
    // The two good answers were kept all the same.
    EXPECT_TRUE(stored("github_repos").has_value());
    // An entry here would let a later offline read take the failure for a real answer.
    EXPECT_FALSE(stored("github_commits").has_value());
}

TEST_F(GithubWorkTest, AnAnswerWithoutItsListDoesNotReplaceTheCopy) {
    ASSERT_TRUE(read(kAllRepositories));
    const auto good = stored("github_commits");
    // A success whose JSON lacks the list.
    server.fault(Json{{"method", "GET"}, {"path", "/v1/auth/connections/github/commits"}, {"status", 200}});
    // The read still succeeds, because the three commits are taken from the stored copy in place
    // of the missing list.
    auto work = read(kAllRepositories);
    ASSERT_TRUE(work) << work.failure().message;
    EXPECT_EQ(stored("github_commits"), good);
    EXPECT_EQ(work->commits.size(), 3u);
}

// An answer (or a stored copy) without "connected" is read as "not known yet"; it used to abort
// the process on a const JSON read of the missing key, and the sync run renews this every minute.
TEST_F(GithubWorkTest, AnAnswerWithoutConnectedIsReadNotFatal) {
    // The body names a repository but leaves out "connected". The fault is limited to one request,
    // so it is used up before offline() sets the next one.
    server.fault(Json{{"method", "GET"},
                      {"path", "/v1/auth/connections/github/repos"},
                      {"status", 200},
                      {"body", R"({"repos":[{"fullName":"octo/app"}]})"},
                      {"times", 1}});
    auto work = read(kAllRepositories);
    ASSERT_TRUE(work) << work.failure().message;
    // Empty must stay distinct from false, which is what a server answer of "not connected" gives.
    EXPECT_FALSE(work->connected.has_value());
    EXPECT_EQ(work->repos, std::vector<std::string>{"octo/app"});

    // The same from the stored copy, with the server gone.
    offline();
    auto copy = read(kAllRepositories);
    ASSERT_TRUE(copy) << copy.failure().message;
    EXPECT_FALSE(copy->connected.has_value());
}

} // namespace
