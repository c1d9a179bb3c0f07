// The test controls: fault rules, the request log, reset, and their absence without --admin.
#include "standin_fixture.h"

#include "faults.h"

#include <future>

namespace standin::test {
namespace {

class AdminTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        m_key = key_for();
    }
    std::int64_t add_fault(const wisp::Json& rule) {
        Reply reply = admin("POST", "/_admin/faults", rule);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json().value("id", std::int64_t{0});
    }
    std::size_t staged() { return get("/v1/firms/northwind/stage", m_key).json()["logs"].size(); }
    wisp::Json requests() { return admin("GET", "/_admin/requests").json()["requests"]; }
    std::string m_key;
};

TEST(GlobMatch, StarsMatchAnyRunOfCharacters) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/v1/firms/*/stage/batch", "/v1/firms/northwind/stage/batch", true},
        {"/v1/firms/*/stage/batch", "/v1/firms/a/b/stage/batch", true},
        {"/v1/firms/*/stage/batch", "/v1/firms/northwind/stage/batch/x", false},
        {"/v1/firms/*/stage", "/v1/firms/northwind/stage/log_1", false},
        {"/v1/firms/*/stage*", "/v1/firms/northwind/stage/log_1", true},
        {"*", "", true},
        {"/v1/auth/me", "/v1/auth/me", true},
        {"/v1/auth/me", "/v1/auth/mee", false},
        {"*/commits", "/v1/firms/x/commits", true},
        {"/a*b*c", "/aXbYbZc", true},
        {"/a*b*c", "/aXcYb", false},
    };
    for (const auto& [pattern, path, expected] : cases)
        EXPECT_EQ(glob_match(pattern, path), expected) << pattern << " ~ " << path;
}

TEST_F(AdminTest, AStatusRuleAnswersWithoutApplyingTheChange) {
    add_fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"status", 503}, {"times", 1}});
    EXPECT_EQ(stage_batch(m_key, {{"c1", "x"}}).status, 503);
    EXPECT_EQ(staged(), 0u);
    // Fired once, the rule is gone.
    EXPECT_TRUE(admin("GET", "/_admin/faults").json()["faults"].empty());
    EXPECT_EQ(stage_batch(m_key, {{"c1", "x"}}).status, 200);
    EXPECT_EQ(staged(), 1u);
}

TEST_F(AdminTest, InjectedAnswersCarryTheGivenBodyOrNone) {
    struct Case {
        wisp::Json rule;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {{{"status", 204}}, 204, ""},
        {{{"status", 200}, {"body", "{\"connected\":true}"}}, 200, "{\"connected\":true}"},
        {{{"status", 200}, {"body", "not json"}}, 200, "not json"},
        {{{"status", 500}}, 500, "{\"error\":\"Injected fault\"}"},
    };
    for (const auto& c : cases) {
        wisp::Json rule = c.rule;
        rule.update({{"method", "DELETE"}, {"path", "/v1/firms/*/stage/*"}, {"times", 1}});
        add_fault(rule);
        Reply reply = del("/v1/firms/northwind/stage/log_any", m_key);
        EXPECT_EQ(reply.status, c.status) << rule.dump();
        EXPECT_EQ(reply.body, c.body) << rule.dump();
    }
}

TEST_F(AdminTest, RulesMatchMethodAndPathAndTheFirstMatchFires) {
    add_fault({{"method", "GET"}, {"path", "/v1/auth/*"}, {"status", 500}, {"times", 2}});
    add_fault({{"method", "*"}, {"path", "/v1/auth/me"}, {"status", 418}});
    EXPECT_EQ(put("/v1/auth/active-firm", {{"slug", "sam"}}, m_key).status, 200); // another method
    EXPECT_EQ(get("/v1/firms/northwind/stage", m_key).status, 200);               // another path
    EXPECT_EQ(get("/v1/auth/me", m_key).status, 500);
    EXPECT_EQ(get("/v1/auth/firms", m_key).status, 500);
    EXPECT_EQ(get("/v1/auth/me", m_key).status, 418); // the first rule has no firings left
    EXPECT_EQ(get("/v1/auth/me", m_key).status, 418); // no times: every match
    wisp::Json faults = admin("GET", "/_admin/faults").json()["faults"];
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(faults[0]["remaining"].is_null());
    ASSERT_EQ(admin("DELETE", "/_admin/faults/" + std::to_string(faults[0]["id"].get<int>())).status, 200);
    EXPECT_EQ(get("/v1/auth/me", m_key).status, 200);
    EXPECT_EQ(admin("DELETE", "/_admin/faults/999").status, 404);
}

TEST_F(AdminTest, APartialRuleSyncsOnlyTheFirstEntries) {
    add_fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"partial", 2}, {"times", 1}});
    Reply reply = stage_batch(m_key, {{"c1", "a"}, {"c2", "b"}, {"c3", "c"}, {"c4", "d"}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json()["syncedClientLogIds"], (wisp::Json{"c1", "c2"}));
    EXPECT_EQ(reply.json()["logs"].size(), 2u);
    EXPECT_EQ(staged(), 2u);
    // The rest goes through on the next batch, without copies of the first two.
    EXPECT_EQ(stage_batch(m_key, {{"c3", "c"}, {"c4", "d"}, {"c1", "a"}}).json()["syncedClientLogIds"].size(),
              3u);
    EXPECT_EQ(staged(), 4u);
}

TEST_F(AdminTest, ADropRuleAppliesTheChangeThenCutsTheConnection) {
    add_fault({{"method", "POST"}, {"path", "/v1/firms/*/stage/batch"}, {"drop", true}, {"times", 1}});
    EXPECT_EQ(stage_batch(m_key, {{"c1", "x"}}).status, 0); // a transport failure, no answer
    EXPECT_EQ(staged(), 1u);
    EXPECT_EQ(requests()[0]["dropped"], true);
    // The client sends it again and gets one entry, not two.
    EXPECT_EQ(stage_batch(m_key, {{"c1", "x"}}).json()["syncedClientLogIds"], (wisp::Json{"c1"}));
    EXPECT_EQ(staged(), 1u);
}

TEST_F(AdminTest, ADelayedRequestDoesNotHoldUpOthers) {
    add_fault({{"method", "GET"}, {"path", "/v1/auth/firms"}, {"delayMs", 600000}, {"times", 1}});
    auto held = std::async(std::launch::async, [this] { return get("/v1/auth/firms", m_key); });
    // The rule is used up as soon as the held request has arrived.
    while (!admin("GET", "/_admin/faults").json()["faults"].empty())
        std::this_thread::yield();
    EXPECT_EQ(get("/v1/auth/me", m_key).status, 200);
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    // Stopping the server ends the delay at once instead of after ten minutes.
    stop_server();
    EXPECT_EQ(held.get().status, 503);
}

TEST_F(AdminTest, FaultRulesAreChecked) {
    const wisp::Json refused[] = {
        wisp::Json::object(),
        {{"path", "/x"}},
        {{"method", "GET"}},
        {{"method", "GET"}, {"path", "/x"}, {"status", 99}},
        {{"method", "GET"}, {"path", "/x"}, {"status", "500"}},
        {{"method", "GET"}, {"path", "/x"}, {"delayMs", -1}},
        {{"method", "GET"}, {"path", "/x"}, {"times", 0}},
        {{"method", "GET"}, {"path", "/x"}, {"drop", "yes"}},
        {{"method", "GET"}, {"path", "/x"}, {"drop", true}, {"status", 500}},
        {{"method", "GET"}, {"path", "/x"}, {"body", "{}"}},
        {{"method", "GET"}, {"path", "/x"}, {"status", 200}, {"body", 1}},
    };
    for (const auto& rule : refused)
        EXPECT_EQ(admin("POST", "/_admin/faults", rule).status, 400) << rule.dump();
    EXPECT_TRUE(admin("GET", "/_admin/faults").json()["faults"].empty());
}

TEST_F(AdminTest, TheRequestLogNeverHoldsTheKey) {
    ASSERT_EQ(admin("DELETE", "/_admin/requests").status, 200);
    ASSERT_EQ(stage_batch(m_key, {{"c1", "Logged text"}}).status, 200);
    ASSERT_EQ(get("/v1/auth/connections/github/commits?repo=a%20b", m_key).status, 200);
    ASSERT_EQ(post("/v1/auth/cli/start", {{"deviceName", "d"}}).status, 200);
    ASSERT_EQ(get("/v1/auth/me", "wrong-key").status, 401);

    Reply log = admin("GET", "/_admin/requests");
    EXPECT_EQ(log.body.find(m_key), std::string::npos);
    EXPECT_EQ(log.body.find("wrong-key"), std::string::npos);
    wisp::Json entries = log.json()["requests"];
    ASSERT_EQ(entries.size(), 4u); // admin calls are not logged
    EXPECT_EQ(entries[0]["method"], "POST");
    EXPECT_EQ(entries[0]["path"], "/v1/firms/northwind/stage/batch");
    EXPECT_EQ(entries[0]["authorization"], true);
    EXPECT_EQ(entries[0]["contentType"], "application/json");
    EXPECT_EQ(wisp::Json::parse(entries[0]["body"].get<std::string>())["logs"][0]["rawText"], "Logged text");
    EXPECT_EQ(entries[1]["query"], "repo=a%20b");
    EXPECT_EQ(entries[2]["authorization"], false);
    EXPECT_EQ(entries[3]["status"], 401);
    EXPECT_GT(entries[1]["seq"], entries[0]["seq"]);
}

TEST_F(AdminTest, ResetWipesKeysStageAndRules) {
    ASSERT_EQ(stage_batch(m_key, {{"c1", "x"}}).status, 200);
    add_fault({{"method", "GET"}, {"path", "/nothing"}, {"status", 500}});
    ASSERT_EQ(admin("POST", "/_admin/config", {{"deviceExpirySeconds", 1}}).status, 200);
    ASSERT_EQ(admin("POST", "/_admin/reset").status, 200);

    EXPECT_EQ(get("/v1/auth/me", m_key).status, 401);
    m_key = key_for();
    EXPECT_EQ(staged(), 0u);
    EXPECT_TRUE(admin("GET", "/_admin/faults").json()["faults"].empty());
    EXPECT_EQ(admin("GET", "/_admin/config").json()["deviceExpirySeconds"], 600);
    EXPECT_EQ(requests().size(), 2u); // only the two reads since the reset

    ASSERT_EQ(admin("POST", "/_admin/reset", {{"seed", false}}).status, 200);
    EXPECT_EQ(admin("POST", "/_admin/keys").status, 404); // nobody to make a key for
}

TEST_F(AdminTest, ServerOnlyEntriesHaveNoClientLogId) {
    Reply added = admin("POST", "/_admin/stage", {{"rawText", "Made on the web"}});
    ASSERT_EQ(added.status, 200) << added.body;
    wisp::Json logs = get("/v1/firms/northwind/stage", m_key).json()["logs"];
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0]["clientLogId"].is_null());
    EXPECT_EQ(logs[0]["id"], added.json()["log"]["id"]);
}

TEST(AdminDisabled, AdminPathsAreNotFound) {
    App app(":memory:", false, Config{});
    Request req;
    req.method = "POST";
    req.path = "/_admin/keys";
    EXPECT_EQ(app.handle(req).status, 404);
    req.path = "/_admin/reset";
    EXPECT_EQ(app.handle(req).status, 404);
    req.method = "GET";
    req.path = "/_admin/requests";
    EXPECT_EQ(app.handle(req).status, 404);
}

} // namespace
} // namespace standin::test
