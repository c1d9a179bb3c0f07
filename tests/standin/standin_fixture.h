#pragma once

#include "app.h"
#include "common/json.h"
#include "http_server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace standin::test {

// One HTTP answer; status 0 means the request failed on the way (refused, dropped).
struct Reply {
    int status = 0;
    std::string body;
    std::string contentType;
    std::string contentEncoding;
    wisp::Json json() const { return wisp::Json::parse(body, nullptr, false); }
};

// A small blocking client; each request uses a fresh connection.
class Http {
public:
    explicit Http(int port) : m_port(port) {}
    Reply send(const std::string& method, const std::string& path, const std::string& body = {},
               const std::map<std::string, std::string>& headers = {},
               const std::string& contentType = "application/json") const;

private:
    int m_port;
};

// The server in-process on a free loopback port, with the admin controls on.
class StandinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stops serving; requests that are held by a delay answer at once.
    void stop_server();

    Reply get(const std::string& path, const std::string& key = {}) const;
    Reply post(const std::string& path, const wisp::Json& body, const std::string& key = {}) const;
    Reply put(const std::string& path, const wisp::Json& body, const std::string& key = {}) const;
    Reply patch(const std::string& path, const wisp::Json& body, const std::string& key = {}) const;
    Reply del(const std::string& path, const std::string& key = {}) const;
    Reply admin(const std::string& method, const std::string& path,
                const wisp::Json& body = wisp::Json::object()) const;

    // A fresh API key of a seeded user, made through the admin controls.
    std::string key_for(const std::string& handle = "sam") const;
    // Sends one batch of entries {clientLogId, rawText} to a firm's stage.
    Reply stage_batch(const std::string& key, const std::vector<std::pair<std::string, std::string>>& entries,
                      const std::string& firm = "northwind") const;

    std::unique_ptr<App> m_app;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::unique_ptr<Http> m_http;
};

} // namespace standin::test
