// Every API call but the two device calls needs a valid key.
#include "standin_fixture.h"

namespace standin::test {
namespace {

struct Endpoint {
    const char* method;
    const char* path;
};

const Endpoint kKeyedEndpoints[] = {
    {"GET", "/v1/auth/me"},
    {"GET", "/v1/auth/firms"},
    {"PUT", "/v1/auth/active-firm"},
    {"GET", "/v1/firms/northwind/projects"},
    {"PUT", "/v1/firms/northwind/projects/active"},
    {"GET", "/v1/firms/northwind/stage"},
    {"POST", "/v1/firms/northwind/stage/batch"},
    {"PATCH", "/v1/firms/northwind/stage/log_x"},
    {"DELETE", "/v1/firms/northwind/stage/log_x"},
    {"POST", "/v1/firms/northwind/commits"},
    {"POST", "/v1/firms/northwind/artifacts?filename=a.txt"},
    {"GET", "/v1/auth/connections/github/repos"},
    {"GET", "/v1/auth/connections/github/pull-requests"},
    {"GET", "/v1/auth/connections/github/commits?repo=northwind%2Fweb-app"},
};

using AuthTest = StandinTest;

TEST_F(AuthTest, EveryKeyedCallRefusesMissingWrongOrRevokedKeys) {
    const std::string revoked = key_for("robin");
    ASSERT_EQ(admin("POST", "/_admin/keys/revoke", {{"handle", "robin"}}).status, 200);
    const std::string valid = key_for();

    const std::map<std::string, std::map<std::string, std::string>> refused = {
        {"no header", {}},
        {"unknown key", {{"Authorization", "Bearer wsp_000000000000000000000000000000000000000000000000"}}},
        {"revoked key", {{"Authorization", "Bearer " + revoked}}},
        {"other scheme", {{"Authorization", "Basic " + valid}}},
        {"bare key", {{"Authorization", valid}}},
        {"empty bearer", {{"Authorization", "Bearer "}}},
    };
    for (const auto& endpoint : kKeyedEndpoints) {
        for (const auto& [label, headers] : refused) {
            Reply reply = m_http->send(endpoint.method, endpoint.path, "{}", headers);
            EXPECT_EQ(reply.status, 401) << endpoint.method << ' ' << endpoint.path << " with " << label;
            EXPECT_TRUE(reply.json().contains("error"));
        }
        // With the valid key the call gets past the check (whatever it then makes of the body).
        Reply reply =
            m_http->send(endpoint.method, endpoint.path, "{}", {{"Authorization", "Bearer " + valid}});
        EXPECT_NE(reply.status, 401) << endpoint.method << ' ' << endpoint.path;
    }
    // The scheme is not case sensitive.
    EXPECT_EQ(m_http->send("GET", "/v1/auth/me", {}, {{"Authorization", "bearer " + valid}}).status, 200);
}

TEST_F(AuthTest, DeviceCallsAndPagesNeedNoKey) {
    Reply start = post("/v1/auth/cli/start", {{"deviceName", "Wisp desktop on Linux"}});
    ASSERT_EQ(start.status, 200) << start.body;
    EXPECT_EQ(post("/v1/auth/cli/poll", {{"deviceCode", start.json()["deviceCode"]}}).status, 200);
    EXPECT_EQ(get("/").status, 200);
    EXPECT_EQ(get("/northwind/settings?tab=connections").status, 200);
}

} // namespace
} // namespace standin::test
