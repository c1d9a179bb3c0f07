// The signed-in user, firms and projects, and the switches that change the active ones.
#include "standin_fixture.h"

namespace standin::test {
namespace {

class WorkspaceTest : public StandinTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first: key_for() sends a request and needs the running server
        // and m_http.
        StandinTest::SetUp();
        m_key = key_for();
    }
    std::string m_key;
};

TEST_F(WorkspaceTest, SeededFirmsAndProjects) {
    Reply firms = get("/v1/auth/firms", m_key);
    ASSERT_EQ(firms.status, 200);
    // The whole answer is compared, so an extra field or a different order of the firms fails the
    // test too.
    EXPECT_EQ(firms.json(),
              (wisp::Json{{"firms",
                           {{{"slug", "sam"}, {"name", "Sam's space"}, {"isPersonal", true}},
                            {{"slug", "northwind"}, {"name", "Northwind Labs"}, {"isPersonal", false}}}},
                          {"activeFirmSlug", "northwind"}}));
    EXPECT_EQ(get("/v1/auth/me", m_key).json()["user"]["firmSlug"], "northwind");

    wisp::Json projects = get("/v1/firms/northwind/projects", m_key).json();
    EXPECT_EQ(projects["activeProjectId"], "prj_api_gateway");
    // The sizes are asserted before indexing, so a short list stops the test here instead of
    // failing in the lookups below.
    ASSERT_EQ(projects["teams"].size(), 2u);
    wisp::Json platform = projects["teams"][0];
    EXPECT_EQ(platform["id"], "team_platform");
    ASSERT_EQ(platform["projects"].size(), 3u);
    EXPECT_EQ(platform["projects"][0]["myRole"], "owner");
    EXPECT_TRUE(platform["projects"][0]["archivedAt"].is_null());
    EXPECT_TRUE(platform["projects"][1]["archivedAt"].is_string()); // legacy-portal
    EXPECT_TRUE(platform["projects"][2]["myRole"].is_null());       // data-lake: no role
    EXPECT_TRUE(get("/v1/firms/sam/projects", m_key).json()["activeProjectId"].is_null());
    EXPECT_EQ(get("/v1/firms/southwind/projects", m_key).status, 403);
}

// The active firm is read back through two endpoints, the firm list and the user record, which
// must agree after the switch.
TEST_F(WorkspaceTest, SwitchingTheActiveFirmMovesTheCurrentFirm) {
    Reply switched = put("/v1/auth/active-firm", {{"slug", "sam"}}, m_key);
    ASSERT_EQ(switched.status, 200) << switched.body;
    EXPECT_EQ(get("/v1/auth/firms", m_key).json()["activeFirmSlug"], "sam");
    EXPECT_EQ(get("/v1/auth/me", m_key).json()["user"]["firmSlug"], "sam");
    // Another user's active firm is their own.
    EXPECT_EQ(get("/v1/auth/me", key_for("robin")).json()["user"]["firmSlug"], "northwind");

    // A firm that exists but is not among Sam's gives 403, and an unknown slug gives 404. A slug
    // of the wrong type and a missing slug both give 400.
    const std::pair<wisp::Json, int> refused[] = {{{{"slug", "southwind"}}, 403},
                                                  {{{"slug", "nowhere"}}, 404},
                                                  {{{"slug", 3}}, 400},
                                                  {wisp::Json::object(), 400}};
    for (const auto& [body, status] : refused)
        EXPECT_EQ(put("/v1/auth/active-firm", body, m_key).status, status) << body.dump();
    // After four refusals the firm is still the one set at the start, so a refused switch neither
    // clears nor changes it.
    EXPECT_EQ(get("/v1/auth/me", m_key).json()["user"]["firmSlug"], "sam");
}

TEST_F(WorkspaceTest, SwitchingTheActiveProject) {
    const std::string path = "/v1/firms/northwind/projects/active";
    // The request names the project by slug, while the listing answers with its id: market-study
    // becomes prj_market_study.
    ASSERT_EQ(put(path, {{"projectSlug", "market-study"}}, m_key).status, 200);
    EXPECT_EQ(get("/v1/firms/northwind/projects", m_key).json()["activeProjectId"], "prj_market_study");

    // legacy-portal is one of the firm's projects but is archived, hence a conflict (409) and not
    // 404. A project of another firm is treated like one that does not exist.
    const std::pair<wisp::Json, int> refused[] = {{{{"projectSlug", "legacy-portal"}}, 409},
                                                  {{{"projectSlug", "side-notes"}}, 404}, // another firm's
                                                  {{{"projectSlug", 1}}, 400},
                                                  {wisp::Json::object(), 400}};
    for (const auto& [body, status] : refused)
        EXPECT_EQ(put(path, body, m_key).status, status) << body.dump();
    EXPECT_EQ(get("/v1/firms/northwind/projects", m_key).json()["activeProjectId"], "prj_market_study");

    // An explicit null clears the active project, unlike the empty object above, where the key is
    // missing and the request is refused with 400.
    ASSERT_EQ(put(path, {{"projectSlug", nullptr}}, m_key).status, 200);
    EXPECT_TRUE(get("/v1/firms/northwind/projects", m_key).json()["activeProjectId"].is_null());
}

TEST_F(WorkspaceTest, SeedOptionsForUsersWithoutFirms) {
    ASSERT_EQ(admin("POST", "/_admin/reset", {{"firms", false}}).status, 200);
    // The key is made after the reset, so the test does not depend on whether m_key outlives it.
    const std::string key = key_for();
    EXPECT_EQ(get("/v1/auth/firms", key).json(),
              (wisp::Json{{"firms", wisp::Json::array()}, {"activeFirmSlug", nullptr}}));
    EXPECT_TRUE(get("/v1/auth/me", key).json()["user"]["firmSlug"].is_null());

    // Seeding brings the two firms back for the same user and key but leaves none active, a state
    // that differs from having no firms.
    ASSERT_EQ(admin("POST", "/_admin/seed", {{"activeFirmSlug", nullptr}}).status, 200);
    wisp::Json firms = get("/v1/auth/firms", key).json();
    EXPECT_EQ(firms["firms"].size(), 2u);
    EXPECT_TRUE(firms["activeFirmSlug"].is_null());
    // An unknown firm is a bad seed option here and gives 400, whereas switching to one through
    // the user's endpoint gives 404.
    EXPECT_EQ(admin("POST", "/_admin/seed", {{"activeFirmSlug", "nowhere"}}).status, 400);
}

} // namespace
} // namespace standin::test
