// GitHub work: the last 30 days, the "?repo=" filter, and the "not connected" switch.
#include "standin_fixture.h"

#include "clock.h"

namespace standin::test {
namespace {

// Reads a user's GitHub lists through the client's routes and changes them through the admin
// control, to show what the server filters out on the way. SetUp() mints a key for the default
// user, and read() fetches one list with whatever key m_key holds, so a test switches user by
// assigning m_key. Times are relative to the current clock, which keeps entries inside or outside
// the 30-day window whenever the tests run.
class GithubTest : public StandinTest {
protected:
    // The base SetUp() is overridden here and runs only because it is called, and it has to come
    // before key_for().
    void SetUp() override {
        StandinTest::SetUp();
        m_key = key_for();
    }
    // The query is appended as it stands, so it needs its own "?" and an encoded slash (%2F) in
    // the repository name.
    wisp::Json read(const std::string& what, const std::string& query = {}) {
        Reply reply = get("/v1/auth/connections/github/" + what + query, m_key);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }
    std::string m_key;
};

TEST_F(GithubTest, SeededWorkOfTheLastThirtyDaysNewestFirst) {
    wisp::Json repos = read("repos");
    EXPECT_EQ(repos["connected"], true);
    EXPECT_EQ(repos["repos"], (wisp::Json{{{"fullName", "northwind/api-gateway"}},
                                          {{"fullName", "northwind/web-app"}},
                                          {{"fullName", "sam/dotfiles"}}}));

    wisp::Json pulls = read("pull-requests")["pullRequests"];
    ASSERT_EQ(pulls.size(), 3u); // the one of 45 days ago is left out
    // The seeded time moves with the clock, so updatedAt is compared with itself. The other fields
    // are fixed, and comparing the whole object also rules out extra ones.
    EXPECT_EQ(pulls[0], (wisp::Json{{"url", "https://github.com/northwind/api-gateway/pull/12"},
                                    {"title", "Add rate limiting to the public API"},
                                    {"repoFullName", "northwind/api-gateway"},
                                    {"number", 12},
                                    {"draft", true},
                                    {"state", "open"},
                                    {"updatedAt", pulls[0]["updatedAt"]}}));
    wisp::Json commits = read("commits")["commits"];
    ASSERT_EQ(commits.size(), 3u);
    EXPECT_EQ(commits[0]["sha"], "1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d");
    // ISO timestamps of one layout sort as text in time order, so a plain string comparison proves
    // newest first. Starting at 1 gives each entry a predecessor.
    for (std::size_t i = 1; i < commits.size(); ++i)
        EXPECT_GT(commits[i - 1]["committedAt"].get<std::string>(),
                  commits[i]["committedAt"].get<std::string>());
}

TEST_F(GithubTest, RepoFilterKeepsOneRepository) {
    wisp::Json pulls = read("pull-requests", "?repo=northwind%2Fweb-app")["pullRequests"];
    ASSERT_EQ(pulls.size(), 1u);
    EXPECT_EQ(pulls[0]["number"], 87);
    wisp::Json commits = read("commits", "?repo=sam%2Fdotfiles")["commits"];
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0]["repoFullName"], "sam/dotfiles");
    // An unknown repository is no error: read() still expects 200 and the list is just empty.
    EXPECT_TRUE(read("commits", "?repo=nobody%2Fnothing")["commits"].empty());
}

TEST_F(GithubTest, NotConnectedAnswersEmptyLists) {
    ASSERT_EQ(admin("POST", "/_admin/github", {{"connected", false}}).status, 200);
    EXPECT_EQ(read("repos"), (wisp::Json{{"connected", false}, {"repos", wisp::Json::array()}}));
    EXPECT_EQ(read("pull-requests"),
              (wisp::Json{{"connected", false}, {"pullRequests", wisp::Json::array()}}));
    EXPECT_EQ(read("commits", "?repo=sam%2Fdotfiles"),
              (wisp::Json{{"connected", false}, {"commits", wisp::Json::array()}}));
    // A user who never connected reads the same.
    m_key = key_for("robin");
    EXPECT_EQ(read("repos")["connected"], false);
}

TEST_F(GithubTest, AdminReplacesTheLists) {
    const std::string recent = iso_from_ms(now_ms() - 3 * 3600 * 1000);
    // The LL is needed: 31 days are 2,678,400,000 ms, more than a 32-bit int holds
    // (2,147,483,647). The 3 hours above are 10,800,000 and fit.
    const std::string old = iso_from_ms(now_ms() - 31LL * 24 * 3600 * 1000);
    wisp::Json pr = {{"url", "https://github.com/octo/app/pull/12"},
                     {"title", "Draft"},
                     {"repoFullName", "octo/app"},
                     {"number", 12},
                     {"draft", true},
                     {"state", "open"},
                     {"updatedAt", recent}};
    wisp::Json stale = pr;
    stale["updatedAt"] = old;
    // The stale entry is accepted with 200 here and is missing only when the list is read.
    ASSERT_EQ(
        admin("POST", "/_admin/github",
              {{"repos", {"octo/app"}}, {"pullRequests", {pr, stale}}, {"commits", wisp::Json::array()}})
            .status,
        200);
    EXPECT_EQ(read("repos")["repos"], (wisp::Json{{{"fullName", "octo/app"}}}));
    EXPECT_EQ(read("pull-requests")["pullRequests"], (wisp::Json{pr}));
    EXPECT_TRUE(read("commits")["commits"].empty());

    wisp::Json badTime = pr;
    badTime["updatedAt"] = "yesterday";
    EXPECT_EQ(admin("POST", "/_admin/github", {{"pullRequests", {badTime}}}).status, 400);
    // An entry with nothing but a url lacks the other fields and is refused like the bad time.
    EXPECT_EQ(admin("POST", "/_admin/github", {{"pullRequests", {{{"url", "x"}}}}}).status, 400);
    EXPECT_EQ(read("pull-requests")["pullRequests"].size(), 1u); // a refused change leaves the lists alone
}

} // namespace
} // namespace standin::test
