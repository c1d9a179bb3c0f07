// Device sign-in: start, the verification page, approve, deny, expiry.
#include "standin_fixture.h"

namespace standin::test {
namespace {

// Plays both ends of the sign-in over HTTP: start() and poll() speak for the device, form() for
// the browser page, and admin calls for a decision made without the page. A test keeps the JSON
// that start() returned, because poll() needs its deviceCode while the page and the admin controls
// go by its userCode. The state lives in the server, so the order of calls matters: start, decide,
// then poll. A poll that answers "approved" uses the code up.
class DeviceFlowTest : public StandinTest {
protected:
    wisp::Json start() {
        Reply reply = post("/v1/auth/cli/start", {{"deviceName", "Wisp desktop on Linux"}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }
    // Expects 200 whatever was decided, since pending, approved, denied and expired differ only in
    // the "status" field. A poll that should be refused has to go through post() instead, as in
    // BadPollsAreRefused.
    wisp::Json poll(const wisp::Json& started) {
        Reply reply = post("/v1/auth/cli/poll", {{"deviceCode", started["deviceCode"]}});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json();
    }
    // An empty origin leaves the header out instead of sending it blank. The body goes out as
    // given, so callers must percent-encode it themselves.
    Reply form(const std::string& body, const std::string& origin) {
        std::map<std::string, std::string> headers;
        if (!origin.empty())
            headers["Origin"] = origin;
        return m_http->send("POST", "/device", body, headers, "application/x-www-form-urlencoded");
    }
    // Compared character for character with the server's verificationUrl, and also sent as the
    // page's own Origin; "localhost" would count as a different one.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
};

TEST_F(DeviceFlowTest, StartAnswersCodesAndItsOwnVerificationPage) {
    wisp::Json started = start();
    const std::string userCode = started["userCode"];
    EXPECT_EQ(started["verificationUrl"], base() + "/device?code=" + userCode);
    EXPECT_EQ(started["expiresInSeconds"], 600);
    EXPECT_EQ(started["intervalSeconds"], 5);
    // Comparing the whole object shows that a pending answer carries nothing beyond the status.
    EXPECT_EQ(poll(started), (wisp::Json{{"status", "pending"}}));

    Reply page = get("/device?code=" + userCode);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find(userCode), std::string::npos);
    EXPECT_NE(page.body.find("Approve"), std::string::npos);
    EXPECT_NE(page.body.find("Deny"), std::string::npos);

    // The device code is a secret between the device and the server; the admin list never shows it.
    Reply devices = admin("GET", "/_admin/devices");
    // Searching the raw body finds the code in whatever field it might turn up.
    EXPECT_EQ(devices.body.find(started["deviceCode"].get<std::string>()), std::string::npos);
    EXPECT_EQ(devices.json()["devices"][0]["status"], "pending");
}

TEST_F(DeviceFlowTest, ApprovalHandsOutAWorkingKeyOnce) {
    wisp::Json started = start();
    ASSERT_EQ(admin("POST", "/_admin/device/approve").status, 200); // the newest pending code

    wisp::Json approved = poll(started);
    ASSERT_EQ(approved["status"], "approved");
    // No handle was sent with the approval, so this is the one the server falls back to.
    EXPECT_EQ(approved["handle"], "sam");
    Reply me = get("/v1/auth/me", approved["apiKey"]);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.json()["user"]["handle"], "sam");

    // The key is shown once; polling again never hands out another one.
    EXPECT_EQ(poll(started), (wisp::Json{{"status", "expired"}}));
    EXPECT_EQ(admin("GET", "/_admin/devices").json()["devices"][0]["status"], "used");
}

TEST_F(DeviceFlowTest, DecisionsThroughTheAdminControls) {
    struct Case {
        const char* path;
        bool looseCode; // typed in lower case without the hyphen
        const char* polled;
    };
    const Case cases[] = {
        {"/_admin/device/deny", false, "denied"},
        {"/_admin/device/expire", false, "expired"},
        {"/_admin/device/approve", true, "approved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each round needs its own code, because a decision is final.
        wisp::Json started = start();
        std::string code = started["userCode"];
        if (c.looseCode) {
            // The hyphen stands at index 4, so ABCD-EFGH is sent as abcdefgh and must still find
            // its entry.
            code.erase(4, 1);
            for (auto& ch : code)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
        EXPECT_EQ(admin("POST", c.path, {{"userCode", code}, {"handle", "robin"}}).status, 200);
        wisp::Json answer = poll(started);
        EXPECT_EQ(answer["status"], c.polled);
        if (answer["status"] == "approved")
            EXPECT_EQ(answer["handle"], "robin");
        else
            EXPECT_FALSE(answer.contains("apiKey"));
        // A decided code cannot be decided again.
        EXPECT_EQ(admin("POST", "/_admin/device/approve", {{"userCode", started["userCode"]}}).status, 409);
    }
}

TEST_F(DeviceFlowTest, CodesExpireAfterTheConfiguredLifetime) {
    // A lifetime of 0 lets the code expire at once, so the test need not sleep. It has to be set
    // before start(), which hands out the lifetime.
    ASSERT_EQ(
        admin("POST", "/_admin/config", {{"deviceExpirySeconds", 0}, {"deviceIntervalSeconds", 1}}).status,
        200);
    wisp::Json started = start();
    EXPECT_EQ(started["expiresInSeconds"], 0);
    EXPECT_EQ(started["intervalSeconds"], 1);
    EXPECT_EQ(poll(started), (wisp::Json{{"status", "expired"}}));
    EXPECT_EQ(admin("POST", "/_admin/device/approve", {{"userCode", started["userCode"]}}).status, 409);
    EXPECT_EQ(admin("GET", "/_admin/devices").json()["devices"][0]["status"], "expired");
}

TEST_F(DeviceFlowTest, BadPollsAreRefused) {
    EXPECT_EQ(post("/v1/auth/cli/poll", {{"deviceCode", "not-a-code"}}).status, 404);
    EXPECT_EQ(post("/v1/auth/cli/poll", wisp::Json::object()).status, 400);
    // Sent directly because post() is given JSON values and could not carry broken text.
    EXPECT_EQ(m_http->send("POST", "/v1/auth/cli/poll", "{not json").status, 400);
    EXPECT_EQ(post("/v1/auth/cli/start", {{"deviceName", 42}}).status, 400);
}

TEST_F(DeviceFlowTest, TheVerificationPageApprovesOrDenies) {
    // Both codes are pending together, so the page has to act on the code in the form and not
    // simply on the newest one.
    wisp::Json approved = start();
    wisp::Json denied = start();
    Reply ok = form("code=" + approved["userCode"].get<std::string>() + "&action=approve", base());
    EXPECT_EQ(ok.status, 200);
    EXPECT_NE(ok.body.find("approved"), std::string::npos);
    Reply no = form("code=" + denied["userCode"].get<std::string>() + "&action=deny", "");
    EXPECT_EQ(no.status, 200);
    EXPECT_EQ(poll(approved)["status"], "approved");
    EXPECT_EQ(poll(denied)["status"], "denied");
}

TEST_F(DeviceFlowTest, ThePageRefusesPostsFromOtherSitesAndEscapesWhatItShows) {
    wisp::Json started = start();
    // Code and action are both valid here, which leaves the Origin as the reason for the 403. The
    // poll below shows that nothing was decided.
    Reply forged =
        form("code=" + started["userCode"].get<std::string>() + "&action=approve", "http://evil.example");
    EXPECT_EQ(forged.status, 403);
    EXPECT_EQ(poll(started)["status"], "pending");

    EXPECT_EQ(form("code=ZZZZ-ZZZZ&action=approve", "").status, 400);
    // Decodes to a script element and has no action; the error page shows the code again, so it
    // must come back as text.
    Reply noAction = form("code=%3Cscript%3Ealert(1)%3C%2Fscript%3E", "");
    EXPECT_EQ(noAction.status, 400);
    EXPECT_EQ(noAction.body.find("<script>"), std::string::npos);
    EXPECT_NE(noAction.body.find("&lt;script&gt;"), std::string::npos);
}

} // namespace
} // namespace standin::test
