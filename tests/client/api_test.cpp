#include "client/server/api.h"
#include "platform/http.h"
#include "standin_fixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace wisp;
using namespace wisp::client;
using wisp::testing::requests_to;
using wisp::testing::run;

namespace {

// A value can neither add a path segment nor begin a query: "a/b" becomes a%2Fb. Other characters
// are encoded byte by byte from UTF-8 with upper-case hex, so é, the bytes C3 A9, gives %C3%A9. A
// parameter without a placeholder in the path is ignored.
TEST(FillPath, EncodesValuesAsUriComponents) {
    struct Case {
        const char* name;
        std::string_view path;
        PathParams params;
        std::string expected;
    };
    const Case cases[] = {
        {"space", endpoints::kProjectsMine.path, {{"slug", "a b"}}, "/v1/firms/a%20b/projects"},
        {"slash", endpoints::kProjectsMine.path, {{"slug", "a/b"}}, "/v1/firms/a%2Fb/projects"},
        {"non-ascii", endpoints::kStageList.path, {{"slug", "caf\xC3\xA9"}}, "/v1/firms/caf%C3%A9/stage"},
        {"kept marks", endpoints::kStageList.path, {{"slug", "a-_.!~*'()z"}}, "/v1/firms/a-_.!~*'()z/stage"},
        {"reserved",
         endpoints::kStageList.path,
         {{"slug", "?#&=%:+"}},
         "/v1/firms/%3F%23%26%3D%25%3A%2B/stage"},
        {"two placeholders",
         endpoints::kStageUpdate.path,
         {{"slug", "north"}, {"id", "log 1"}},
         "/v1/firms/north/stage/log%201"},
        // A value that looks like a placeholder is not filled again.
        {"value with colon",
         endpoints::kStageUpdate.path,
         {{"slug", ":id"}, {"id", "7"}},
         "/v1/firms/%3Aid/stage/7"},
        {"unknown parameter", endpoints::kMe.path, {{"slug", "x"}}, "/v1/auth/me"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fill_path(c.path, c.params), c.expected) << c.name;
}

TEST(FillPath, QueryPartsAreEncodedLikePaths) {
    EXPECT_EQ(with_query(fill_path(endpoints::kArtifactsUpload.path, {{"slug", "north"}}), "filename",
                         "report v2.pdf"),
              "/v1/firms/north/artifacts?filename=report%20v2.pdf");
    // The slash is encoded here too, since query values go by the same rule as path values.
    EXPECT_EQ(with_query(std::string(endpoints::kGithubCommits.path), "repo", "octo/app"),
              "/v1/auth/connections/github/commits?repo=octo%2Fapp");
}

TEST(Addresses, ConnectionsLinkNeedsAnActiveFirm) {
    // Without a firm there is no settings page to point at, so the link falls back to the plain
    // web address.
    EXPECT_EQ(connections_settings_link(std::nullopt), web_app_url());
    EXPECT_EQ(connections_settings_link(std::string("north wind")),
              web_app_url() + "/north%20wind/settings?tab=connections");
    // The endpoint paths bring their own leading slash, so a base ending in one would double it.
    EXPECT_NE(default_api_url().back(), '/');
}

class ApiCall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok());
        key = server.mint_key()["apiKey"].get<std::string>();
        // Makes log entry 0 the first call of the test itself.
        server.clear_requests();
    }

    // The method counts only for calls that name a bare path. A call with an endpoint uses the
    // endpoint's method: the batch sync below is logged as POST although its options say GET.
    CallOptions keyed(std::string method = "GET") {
        CallOptions o;
        o.method = std::move(method);
        o.api_key = key;
        return o;
    }

    wisp::testing::Standin server;
    ApiClient api;
    std::string key;
};

// The content type follows from what the options hold: JSON for a body, octet-stream for bytes,
// none for neither. The authorization header depends on the key alone.
TEST_F(ApiCall, SendsExactlyTheHeadersItsOptionsAskFor) {
    CallOptions json_body = keyed();
    json_body.body = Json{{"logs", Json::array()}};
    CallOptions bytes = keyed();
    // The length is passed because the data begins with a zero byte, at which a plain C string
    // would end. The bytes 0, 1, p, d and f make the size of 5 checked below.
    bytes.bytes = std::string("\x00\x01pdf", 5);
    // Built without keyed(), so it has no key and its request must go out without authorization.
    CallOptions device;
    device.body = Json{{"deviceName", "Wisp desktop on test"}};

    ASSERT_TRUE(run(api.call(server.base(), endpoints::kMe, {}, keyed())));
    ASSERT_TRUE(run(api.call(server.base(), endpoints::kStageBatchSync, {{"slug", "northwind"}}, json_body)));
    ASSERT_TRUE(run(api.call(server.base(), endpoints::kArtifactsUpload, {{"slug", "northwind"}}, bytes,
                             std::pair<std::string, std::string>("filename", "report v2.pdf"))));
    ASSERT_TRUE(run(api.call(server.base(), endpoints::kCliDeviceStart, {}, device)));

    const Json log = server.requests();
    // Fatal, because the loop below indexes the log by position.
    ASSERT_EQ(log.size(), 4u);
    struct Expect {
        const char* method;
        const char* path;
        const char* query;
        const char* content_type;
        bool authorization;
    };
    const Expect expected[] = {
        {"GET", "/v1/auth/me", "", "", true},
        {"POST", "/v1/firms/northwind/stage/batch", "", "application/json", true},
        {"POST", "/v1/firms/northwind/artifacts", "filename=report%20v2.pdf", "application/octet-stream",
         true},
        {"POST", "/v1/auth/cli/start", "", "application/json", false},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(log[i]["method"], expected[i].method);
        EXPECT_EQ(log[i]["path"], expected[i].path);
        EXPECT_EQ(log[i]["query"], expected[i].query);
        EXPECT_EQ(log[i]["contentType"], expected[i].content_type);
        EXPECT_EQ(log[i]["authorization"], expected[i].authorization);
    }
    // The JSON body goes out compact; the bytes unchanged.
    EXPECT_EQ(log[1]["body"], "{\"logs\":[]}");
    EXPECT_EQ(log[2]["bodySize"], 5);
}

TEST_F(ApiCall, EncodedSlugReachesTheServerAsOneSegment) {
    auto answer = run(api.call(server.base(), endpoints::kProjectsMine, {{"slug", "a b/c"}}, keyed()));
    ASSERT_FALSE(answer);
    // Unknown firm: the API error names the path as requested, without the base address.
    EXPECT_TRUE(answer.failure().is_api_status(404));
    // The message shows the path in its encoded form, so it matches what the server logged.
    EXPECT_EQ(answer.failure().message, "Wisp API answered 404 on /v1/firms/a%20b%2Fc/projects");
    EXPECT_EQ(server.requests()[0]["path"], "/v1/firms/a%20b%2Fc/projects");

    // The marks a URI component keeps travel unchanged too.
    auto marks = run(api.call(server.base(), endpoints::kProjectsMine, {{"slug", "it's(x)*!~"}}, keyed()));
    ASSERT_FALSE(marks);
    EXPECT_EQ(server.requests()[1]["path"], "/v1/firms/it's(x)*!~/projects");
}

TEST_F(ApiCall, FailuresKeepTheirKind) {
    // A refused key.
    CallOptions wrong = keyed();
    wrong.api_key = "not-a-key";
    auto refused = run(api.call(server.base(), endpoints::kFirms, {}, wrong));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, Error::Kind::Api);
    EXPECT_EQ(refused.failure().status, 401);
    EXPECT_EQ(refused.failure().shown_message(), "Wisp API answered 401 on /v1/auth/firms");

    // A success whose body is not JSON (a web page) fails with the parser's message.
    auto page = run(api.call(server.base(), "/northwind/settings", keyed()));
    ASSERT_FALSE(page);
    EXPECT_EQ(page.failure().kind, Error::Kind::Shown);
    EXPECT_NE(page.failure().message.find("parse error"), std::string::npos) << page.failure().message;

    // Nothing listening: the facility's transport error, shown as it stands.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const std::string dead = "http://127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();
    auto transport = run(api.call(dead, endpoints::kMe, {}, keyed()));
    ASSERT_FALSE(transport);
    EXPECT_EQ(transport.failure().kind, Error::Kind::Transport);
    EXPECT_EQ(transport.failure().shown_message(), "Connection refused");
}

TEST_F(ApiCall, SuccessWithoutBodyFails) {
    // Every success is read as JSON, also for DELETE and PATCH whose answers nobody reads.
    for (const char* method : {"DELETE", "PATCH"}) {
        SCOPED_TRACE(method);
        // Drops the rule of the previous round before the next one is set.
        server.admin("DELETE", "/_admin/faults");
        // A 204 carries no body, and empty text is not valid JSON, so the call fails in the parser
        // although the status is a success.
        server.fault(Json{{"method", method}, {"path", "/v1/firms/*/stage/*"}, {"status", 204}});
        CallOptions options = keyed();
        if (std::string(method) == "PATCH")
            options.body = Json{{"rawText", "x"}};
        // Comparing through std::string goes by content; two char pointers would be compared by
        // address.
        auto answer =
            run(api.call(server.base(),
                         method == std::string("DELETE") ? endpoints::kStageDelete : endpoints::kStageUpdate,
                         {{"slug", "northwind"}, {"id", "1"}}, options));
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.failure().kind, Error::Kind::Shown);
    }
}

TEST_F(ApiCall, AddressOutsideTheAllowListNeverLeaves) {
    http::Facility narrow(QStringList{QStringLiteral("https://*.wispapp.io/*")});
    ApiClient limited(narrow);
    auto answer = run(limited.call(server.base(), endpoints::kMe, {}, keyed()));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.failure().kind, Error::Kind::Transport);
    EXPECT_EQ(answer.failure().message, server.base() + http::kNotAllowedSuffix);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
