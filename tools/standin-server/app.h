#pragma once

#include "db.h"
#include "faults.h"
#include "http_types.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct Config {
    int deviceExpirySeconds = 600;
    int deviceIntervalSeconds = 5;
};

struct User {
    std::int64_t id = 0;
    std::string uid;
    std::string handle;
    std::string name;
    std::optional<std::int64_t> activeFirmId;
    bool githubConnected = false;
};

class App;

// Everything a route handler gets. The database lock is held while the handler runs.
struct Context {
    App& app;
    const Request& req;
    Db& db;
    std::vector<std::string> params; // decoded path placeholders, in order
    std::optional<User> user;        // set for routes that need a key
    std::optional<int> partial;      // a fault rule's "sync only the first N of a batch"
};

using Handler = Response (*)(Context&);

struct Route {
    const char* method;
    const char* pattern; // segments; ":name" matches one segment
    bool needsKey;
    Handler handler;
};

// The whole server apart from the transport: routing, keys, fault rules, the request log.
class App {
public:
    App(const std::string& dataPath, bool admin, Config config);

    // The address the server answers on, used for links it hands out.
    void set_base_url(std::string url) { m_baseUrl = std::move(url); }
    const std::string& base_url() const { return m_baseUrl; }
    bool admin_enabled() const { return m_admin; }

    // Thread-safe: many transport threads call this at once.
    Response handle(const Request& req);

    // Ends injected delays at once, so that the server can stop.
    void shutdown();

    // For handlers (called with the database lock held).
    Config& config() { return m_config; }
    const Config& initial_config() const { return m_initialConfig; }
    FaultTable& faults() { return m_faults; }
    RequestLog& log() { return m_log; }

private:
    Response dispatch(const Request& req, const std::string& path, std::optional<int> partial);
    bool wait_delay(std::int64_t ms);

    Db m_db;
    std::mutex m_dbMutex;
    bool m_admin;
    Config m_config;
    Config m_initialConfig;
    std::string m_baseUrl;
    FaultTable m_faults;
    RequestLog m_log;
    std::vector<Route> m_routes;
    std::vector<std::vector<std::string>> m_routeSegments; // each route's pattern, split once

    std::mutex m_stopMutex;
    std::condition_variable m_stopCv;
    bool m_stopping = false;
};

} // namespace standin
