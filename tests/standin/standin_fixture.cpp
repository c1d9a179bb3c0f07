#include "standin_fixture.h"

#include <httplib.h>

namespace standin::test {

// GET is the fallback, so an unknown or lower-case method is sent as GET. The body and contentType
// are dropped for GET and DELETE.
Reply Http::send(const std::string& method, const std::string& path, const std::string& body,
                 const std::map<std::string, std::string>& headers, const std::string& contentType) const {
    httplib::Client client("127.0.0.1", m_port);
    // The long read timeout leaves room for answers that the server holds back on purpose; a
    // shorter one would turn them into status 0.
    client.set_read_timeout(120, 0);
    httplib::Headers h(headers.begin(), headers.end());
    auto res = [&]() -> httplib::Result {
        if (method == "POST")
            return client.Post(path, h, body, contentType);
        if (method == "PUT")
            return client.Put(path, h, body, contentType);
        if (method == "PATCH")
            return client.Patch(path, h, body, contentType);
        if (method == "DELETE")
            return client.Delete(path, h);
        return client.Get(path, h);
    }();
    if (!res)
        return Reply{};
    return Reply{res->status, res->body, res->get_header_value("Content-Type"),
                 res->get_header_value("Content-Encoding")};
}

void StandinTest::SetUp() {
    m_app = std::make_unique<App>(":memory:", true, Config{});
    m_server = std::make_unique<HttpServer>(*m_app, false);
    auto port = m_server->bind(0);
    // A failed ASSERT leaves SetUp at once, with no thread started and m_http still null.
    // GoogleTest then skips the test body but still runs TearDown.
    ASSERT_TRUE(port.ok()) << port.error();
    m_port = *port;
    m_app->set_base_url("http://127.0.0.1:" + std::to_string(m_port));
    m_thread = std::thread([this] { m_server->serve(); });
    // The socket listens from bind() on, so requests queue up even before serve() runs.
    m_http = std::make_unique<Http>(m_port);
}

void StandinTest::TearDown() {
    stop_server();
    // The thread is not joinable when SetUp gave up early, and join() would throw then. A thread
    // left joinable would end the process when the fixture is destroyed.
    if (m_thread.joinable())
        m_thread.join();
}

// A test may call this itself; TearDown then calls it a second time, so both calls have to bear
// repeating.
void StandinTest::stop_server() {
    m_app->shutdown();
    m_server->stop();
}

namespace {
std::map<std::string, std::string> auth(const std::string& key) {
    // An empty key sends no Authorization header at all, which is how a test makes an anonymous
    // request.
    if (key.empty())
        return {};
    return {{"Authorization", "Bearer " + key}};
}
} // namespace

Reply StandinTest::get(const std::string& path, const std::string& key) const {
    return m_http->send("GET", path, {}, auth(key));
}
Reply StandinTest::post(const std::string& path, const wisp::Json& body, const std::string& key) const {
    return m_http->send("POST", path, body.dump(), auth(key));
}
Reply StandinTest::put(const std::string& path, const wisp::Json& body, const std::string& key) const {
    return m_http->send("PUT", path, body.dump(), auth(key));
}
Reply StandinTest::patch(const std::string& path, const wisp::Json& body, const std::string& key) const {
    return m_http->send("PATCH", path, body.dump(), auth(key));
}
Reply StandinTest::del(const std::string& path, const std::string& key) const {
    return m_http->send("DELETE", path, {}, auth(key));
}
Reply StandinTest::admin(const std::string& method, const std::string& path, const wisp::Json& body) const {
    return m_http->send(method, path, method == "GET" || method == "DELETE" ? std::string() : body.dump());
}

std::string StandinTest::key_for(const std::string& handle) const {
    Reply reply = admin("POST", "/_admin/keys", {{"handle", handle}});
    // ASSERT works only in functions that return void, so this one records the failure and goes
    // on. If the answer is an object without apiKey, the key is empty and later requests go out
    // anonymous.
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json().value("apiKey", "");
}

Reply StandinTest::stage_batch(const std::string& key,
                               const std::vector<std::pair<std::string, std::string>>& entries,
                               const std::string& firm) const {
    // Starting from an explicit array makes an empty list of entries go out as [] and not as null.
    wisp::Json logs = wisp::Json::array();
    for (const auto& [id, text] : entries)
        logs.push_back({{"clientLogId", id},
                        {"rawText", text},
                        {"source", "quick"},
                        {"githubPrUrl", nullptr},
                        {"createdAt", "2026-12-01T10:00:00.000Z"}});
    return post("/v1/firms/" + firm + "/stage/batch", {{"logs", logs}}, key);
}

} // namespace standin::test
