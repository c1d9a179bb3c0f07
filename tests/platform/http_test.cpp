#include "loopback_listener.h"
#include "platform/http.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

using namespace wisp;

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "platform_http_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// QCoro::waitFor needs a default-constructible result; Result has none.
template <typename T> T wait(QCoro::Task<T> task) {
    std::optional<T> out;
    QEventLoop loop;
    auto run = [&]() -> QCoro::Task<> {
        out.emplace(co_await std::move(task));
        loop.quit();
    };
    auto running = run();
    if (!out)
        loop.exec();
    return std::move(*out);
}

struct MatchCase {
    const char* url;
    bool allowed;
};

class BuiltInAllowList : public ::testing::TestWithParam<MatchCase> {};

TEST_P(BuiltInAllowList, Matches) {
    const MatchCase c = GetParam();
    EXPECT_EQ(http::allowed(QUrl(QString::fromUtf8(c.url)), http::builtInAllowList()), c.allowed) << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuiltInAllowList,
    ::testing::Values(
        // Local development servers: any port, any path, any query.
        MatchCase{"http://localhost:1420/", true},
        MatchCase{"http://localhost:8787/v1/auth/me?x=1#top", true},
        MatchCase{"http://127.0.0.1:8787/v1/firms/a%20b/stage", true}, MatchCase{"http://localhost/", true},
        MatchCase{"http://127.0.0.1:8787", true}, MatchCase{"HTTP://LOCALHOST:99/Path", true},
        // The server's domains over HTTPS, any sub-domain, default port only.
        MatchCase{"https://api.wispapp.io/v1/auth/me", true}, MatchCase{"https://a.b.wispapp.dev/x", true},
        MatchCase{"https://app.wisp.app/acme/settings?tab=connections", true},
        MatchCase{"https://api.wispapp.io:443/", true}, MatchCase{"https://API.WispApp.IO/", true},
        MatchCase{"https://api.wispapp.io:8443/", false}, MatchCase{"https://wispapp.io/", false},
        MatchCase{"https://evilwispapp.io/", false}, MatchCase{"https://api.wispapp.io.evil.com/", false},
        // Plain HTTP anywhere else, other schemes, look-alike hosts.
        MatchCase{"http://example.com/", false}, MatchCase{"http://api.wispapp.io/", false},
        MatchCase{"https://example.com/", false}, MatchCase{"http://localhost.evil.com/", false},
        MatchCase{"http://127.0.0.1.nip.io/", false}, MatchCase{"http://localhost:8787@evil.com/", false},
        MatchCase{"http://127.0.0.2:8787/", false}, MatchCase{"http://[::1]:8787/", false},
        MatchCase{"ftp://localhost/", false}, MatchCase{"file:///etc/passwd", false},
        MatchCase{"ws://localhost:8787/", false}, MatchCase{"/v1/auth/me", false}, MatchCase{"", false}));

TEST(AllowedPatterns, PathAndPortParts) {
    const QStringList patterns = {QStringLiteral("https://*.example.com/api/*"),
                                  QStringLiteral("http://127.0.0.1:8080/exact")};
    const std::vector<MatchCase> cases = {
        {"https://a.example.com/api/", true},    {"https://a.example.com/api/v1/x", true},
        {"https://a.example.com/apix", false},   {"https://a.example.com/", false},
        {"http://127.0.0.1:8080/exact", true},   {"http://127.0.0.1:8080/exact?q=1", true},
        {"http://127.0.0.1:8080/exact/", false}, {"http://127.0.0.1:8081/exact", false},
        {"http://127.0.0.1/exact", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::allowed(QUrl(QString::fromUtf8(c.url)), patterns), c.allowed) << c.url;
}

class FacilityTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(listener.listening()); }
    // A facility that admits only the listener's /allowed/ paths.
    http::Facility narrow() { return http::Facility({listener.base() + QStringLiteral("/allowed/*")}); }
    Result<http::Reply> send(http::Facility& facility, http::Request request,
                             std::shared_ptr<http::CancelToken> cancel = {}) {
        return wait(facility.send(std::move(request), std::move(cancel)));
    }
    http::Request get(const QString& path) { return {"GET", listener.url(path), {}, std::nullopt}; }

    QCoreApplication& application = app(); // before the listener: sockets need the event dispatcher
    LoopbackListener listener;
};

TEST_F(FacilityTest, EveryHttpStatusIsAnAnswer) {
    auto facility = narrow();
    for (int status : {200, 201, 400, 401, 404, 500, 503}) {
        listener.respond([status](const LoopbackListener::Received&) {
            return std::optional<QByteArray>(LoopbackListener::response(
                status, "{\"n\":1}", {{"X-Trace", "t-" + QByteArray::number(status)}}));
        });
        auto reply = send(facility, get(QStringLiteral("/allowed/x")));
        ASSERT_TRUE(reply.ok()) << status << ": " << reply.error();
        EXPECT_EQ(reply->status, status);
        EXPECT_EQ(reply->body, QByteArray("{\"n\":1}"));
        EXPECT_EQ(reply->header("x-trace"), "t-" + QByteArray::number(status));
    }
}

TEST_F(FacilityTest, SendsMethodHeadersAndBody) {
    auto facility = narrow();
    for (const QByteArray method : {"POST", "PUT", "PATCH", "DELETE"}) {
        http::Request request{method,
                              listener.url(QStringLiteral("/allowed/items?filename=a%20b.pdf")),
                              {{"Content-Type", "application/json"}, {"Authorization", "Bearer k"}},
                              QByteArray("{\"a\":1}")};
        auto reply = send(facility, request);
        ASSERT_TRUE(reply.ok()) << reply.error();
        const auto& got = listener.received().last();
        EXPECT_EQ(got.method, method);
        EXPECT_EQ(got.target, "/allowed/items?filename=a%20b.pdf");
        EXPECT_EQ(got.header("content-type"), "application/json");
        EXPECT_EQ(got.header("authorization"), "Bearer k");
        EXPECT_EQ(got.body, "{\"a\":1}");
    }
    auto plain = send(facility, get(QStringLiteral("/allowed/plain")));
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(listener.received().last().body.isEmpty());
    EXPECT_TRUE(listener.received().last().header("content-type").isEmpty());
}

TEST_F(FacilityTest, RefusedAddressSendsNothing) {
    auto facility = narrow();
    const QUrl refused = listener.url(QStringLiteral("/refused?x=1"));
    auto reply = send(facility, {"POST", refused, {}, QByteArray("secret")});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.failure().kind, Error::Kind::Transport);
    EXPECT_EQ(reply.error(), listener.base().toStdString() + " is not an allowed server address.");

    // Requests on one facility go out in order, so a leaked request would have arrived first.
    ASSERT_TRUE(send(facility, get(QStringLiteral("/allowed/after"))).ok());
    ASSERT_EQ(listener.received().size(), 1);
    EXPECT_EQ(listener.received().first().target, "/allowed/after");
}

TEST_F(FacilityTest, BuiltInListRefusesOtherLoopbackAddresses) {
    LoopbackListener other(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(other.listening());
    auto reply = send(http::facility(), {"GET", other.url(QStringLiteral("/")), {}, std::nullopt});
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), other.base().toStdString() + http::kNotAllowedSuffix);
    // The built-in list admits 127.0.0.1 on any port.
    ASSERT_TRUE(send(http::facility(), get(QStringLiteral("/any/path"))).ok());
    EXPECT_TRUE(other.received().isEmpty());
}

TEST_F(FacilityTest, RedirectsFollowOnlyInsideTheList) {
    auto facility = narrow();
    listener.respond([this](const LoopbackListener::Received& r) {
        QByteArray to = r.target == "/allowed/out" ? "/refused/target" : "/allowed/final";
        if (r.target.startsWith("/allowed/final") || r.target.startsWith("/refused"))
            return std::optional<QByteArray>(LoopbackListener::response(200, "landed"));
        return std::optional<QByteArray>(LoopbackListener::response(302, "", {{"Location", to}}));
    });

    auto inside = send(facility, get(QStringLiteral("/allowed/in")));
    ASSERT_TRUE(inside.ok()) << inside.error();
    EXPECT_EQ(inside->status, 200);
    EXPECT_EQ(inside->body, "landed");
    EXPECT_EQ(listener.received().size(), 2);

    auto outside = send(facility, get(QStringLiteral("/allowed/out")));
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error(), listener.base().toStdString() + http::kNotAllowedSuffix);
    EXPECT_EQ(listener.received().size(), 3);
    EXPECT_EQ(listener.received().last().target, "/allowed/out");
}

TEST_F(FacilityTest, CancelAbortsARunningRequest) {
    auto facility = narrow();
    listener.respond([](const LoopbackListener::Received&) { return std::optional<QByteArray>(); });
    auto token = std::make_shared<http::CancelToken>();
    QObject::connect(&listener, &LoopbackListener::requestReceived, token.get(), &http::CancelToken::cancel);

    auto reply = send(facility, get(QStringLiteral("/allowed/poll")), token);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), http::kCancelledMessage);
    EXPECT_EQ(listener.received().size(), 1);
}

TEST_F(FacilityTest, CancelledTokenSendsNothing) {
    auto facility = narrow();
    auto token = std::make_shared<http::CancelToken>();
    token->cancel();
    auto reply = send(facility, get(QStringLiteral("/allowed/early")), token);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error(), http::kCancelledMessage);
    ASSERT_TRUE(send(facility, get(QStringLiteral("/allowed/after"))).ok());
    ASSERT_EQ(listener.received().size(), 1);
    EXPECT_EQ(listener.received().first().target, "/allowed/after");
}

TEST_F(FacilityTest, TransportFailuresSayWhatHappened) {
    // A port nobody listens on: bind one, then close it.
    QUrl closed;
    {
        LoopbackListener gone;
        closed = gone.url(QStringLiteral("/"));
    }
    http::Facility facility({QStringLiteral("http://127.0.0.1:*/*")});
    auto refused = send(facility, {"GET", closed, {}, std::nullopt});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure().kind, Error::Kind::Transport);
    EXPECT_EQ(refused.error(), "Connection refused");

    struct Case {
        const char* name;
        std::optional<QByteArray> answer; // nullopt: never answers
        std::string message;
    };
    const std::vector<Case> cases = {
        {"closed without a word", QByteArray(),
         "The connection to 127.0.0.1 closed before the server answered."},
        // A success whose body stops short: never an empty or partial success.
        {"cut after the headers", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"logs\":"),
         "The connection to 127.0.0.1 broke off before the answer was complete."},
        {"silent", std::nullopt, "The server did not answer within 1 s."},
    };
    facility.setTransferTimeout(1000);
    for (const Case& c : cases) {
        listener.respond([&c](const LoopbackListener::Received&) { return c.answer; });
        auto reply = send(facility, get(QStringLiteral("/x")));
        ASSERT_FALSE(reply.ok()) << c.name;
        EXPECT_EQ(reply.failure().kind, Error::Kind::Transport) << c.name;
        EXPECT_EQ(reply.error(), c.message) << c.name;
    }
}

TEST(FacilityAdmission, TheTeamsOwnServerOverHttpsOnly) {
    http::Facility facility(http::builtInAllowList());
    auto allowed = [&](const char* url) {
        return http::allowed(QUrl(QString::fromUtf8(url)), facility.allowList());
    };
    ASSERT_FALSE(allowed("https://wisp.example-team.test/v1/auth/me"));

    ASSERT_TRUE(facility.admit_server(QUrl(QStringLiteral("https://Wisp.Example-Team.test"))).ok());
    ASSERT_TRUE(facility.admit_server(QUrl(QStringLiteral("https://wisp.other-team.test:8443/"))).ok());
    EXPECT_TRUE(allowed("https://wisp.example-team.test/v1/auth/me"));
    EXPECT_TRUE(allowed("https://wisp.example-team.test:443/v1/firms/a/stage"));
    EXPECT_TRUE(allowed("https://wisp.other-team.test:8443/v1/auth/me"));
    // Only that host and port, only https.
    EXPECT_FALSE(allowed("https://wisp.example-team.test:8443/"));
    EXPECT_FALSE(allowed("https://wisp.other-team.test/"));
    EXPECT_FALSE(allowed("http://wisp.example-team.test/"));
    EXPECT_FALSE(allowed("https://api.wisp.example-team.test/"));
    EXPECT_FALSE(allowed("https://example-team.test/"));

    // Loopback may stay http; other plain addresses are refused and named.
    EXPECT_TRUE(facility.admit_server(QUrl(QStringLiteral("http://127.0.0.1:8787"))).ok());
    for (const char* refused : {"http://wisp.example-team.test", "ftp://wisp.example-team.test",
                                "https://user:pw@wisp.evil.test", "https://*.example-team.test"}) {
        auto admitted = facility.admit_server(QUrl(QString::fromUtf8(refused)));
        ASSERT_FALSE(admitted.ok()) << refused;
        EXPECT_NE(admitted.error().find(" is not an allowed server address."), std::string::npos) << refused;
    }
    EXPECT_EQ(facility.admit_server(QUrl(QStringLiteral("http://wisp.example-team.test/x"))).error(),
              "http://wisp.example-team.test is not an allowed server address.");
}

} // namespace
