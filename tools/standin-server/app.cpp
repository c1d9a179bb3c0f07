/*
 * Takes each request to its answer. `handle` applies an injected fault if one is waiting, passes
 * the request to `dispatch` and logs the outcome when the admin controls are on. `dispatch` finds
 * the route, takes the database lock, checks the API key where the route needs one and runs the
 * handler through `idempotent`. The constructor has to set up the schema, the first data and the
 * routes before this can work. Delays wait on a mutex of their own, so they do not hold up the
 * database and `shutdown` can end them early.
 */
#include "app.h"

#include "api_util.h"
#include "clock.h"
#include "crypto.h"
#include "schema.h"
#include "seed.h"

#include <chrono>
#include <iostream>

namespace standin {
namespace {

// Starts at 1 to skip the leading slash. "/a/b" gives "a" and "b", "/a/" gives "a" and an empty
// segment, and "/" gives one empty segment; a trailing slash therefore makes a different path.
std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        out.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Matches decoded segments against a route pattern and collects the ":name" values.
bool match(const std::vector<std::string>& pattern, const std::vector<std::string>& segments,
           std::vector<std::string>& params) {
    if (pattern.size() != segments.size())
        return false;
    // Collected apart and moved over at the end, so a pattern that fails halfway leaves `params`
    // untouched. A ":name" part needs a segment that is not empty.
    std::vector<std::string> found;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (!pattern[i].empty() && pattern[i][0] == ':') {
            if (segments[i].empty())
                return false;
            found.push_back(segments[i]);
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    params = std::move(found);
    return true;
}

std::optional<std::string> bearer_key(const Request& req) {
    std::string value = req.header("authorization");
    // Seven is the length of "bearer " with its space. The scheme is compared in lower case, so
    // "Bearer" and "BEARER" work too; the key keeps its case. A header with nothing but spaces
    // after the scheme gives nullopt.
    if (value.size() < 7)
        return std::nullopt;
    std::string scheme = value.substr(0, 7);
    for (auto& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "bearer ")
        return std::nullopt;
    std::size_t start = value.find_first_not_of(' ', 7);
    std::size_t end = value.find_last_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    return value.substr(start, end - start + 1);
}

bool is_admin_path(const std::string& path) {
    return path == "/_admin" || path.rfind("/_admin/", 0) == 0;
}

// A POST with an Idempotency-Key runs once per user, path and key: a repeat (a retry after a lost
// answer) is answered with the first success, which is kept for that. Failures are not kept, so a
// retry after one runs again.
Response idempotent(Context& ctx, Handler handler) {
    const std::string key = ctx.req.header("idempotency-key");
    // Without a user there is no owner to keep the answer for, so routes that need no key run
    // their handler each time.
    if (ctx.req.method != "POST" || key.empty() || !ctx.user)
        return handler(ctx);
    // The scope holds neither the query nor the body: a second POST to the same path with the same
    // key gets the first answer even when those differ. The database lock held by dispatch keeps
    // two such requests from both missing the kept row.
    const std::string scope = ctx.req.method + " " + ctx.req.path;
    auto kept = ctx.db.query("SELECT status, body FROM idempotent_answers WHERE user_id = ?1 AND scope = ?2 "
                             "AND key = ?3",
                             ctx.user->id, scope, key);
    if (kept.step()) {
        Response repeat;
        repeat.status = static_cast<int>(kept.i64(0));
        repeat.body = kept.text(1);
        return repeat;
    }
    Response res = handler(ctx);
    if (res.status >= 200 && res.status <= 299)
        ctx.db.run(
            "INSERT INTO idempotent_answers (user_id, scope, key, status, body) VALUES (?1, ?2, ?3, ?4, ?5)",
            ctx.user->id, scope, key, static_cast<std::int64_t>(res.status), res.body);
    return res;
}

} // namespace

App::App(const std::string& dataPath, bool admin, Config config)
    : m_db(dataPath), m_admin(admin), m_config(config), m_initialConfig(config) {
    // The tables must exist before the count below can run. Data is seeded just when there are no
    // users, so a restart on a filled database keeps what is there.
    create_schema(m_db);
    auto users = m_db.query("SELECT COUNT(*) FROM users");
    users.step();
    if (users.i64(0) == 0) {
        auto seeded = seed(m_db, SeedOptions{}, now_ms());
        if (!seeded)
            throw DbError(seeded.error());
    }
    add_auth_routes(m_routes);
    add_stage_routes(m_routes);
    add_github_routes(m_routes);
    add_page_routes(m_routes);
    add_admin_routes(m_routes);
    // Built after all routes are added, because dispatch uses one index for both vectors. A route
    // added later would have no segments.
    m_routeSegments.reserve(m_routes.size());
    for (const Route& route : m_routes)
        m_routeSegments.push_back(split_path(route.pattern));
}

void App::shutdown() {
    // The flag changes under the mutex, so a waiter cannot miss the notice between testing the
    // flag and going to sleep.
    std::lock_guard lock(m_stopMutex);
    m_stopping = true;
    m_stopCv.notify_all();
}

bool App::wait_delay(std::int64_t ms) {
    std::unique_lock lock(m_stopMutex);
    // True means the full delay has passed, false that the server is stopping. The predicate also
    // covers early wake-ups and a stop that came before the wait.
    return !m_stopCv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

Response App::handle(const Request& req) {
    // Requests that take this branch use up no fault and leave no entry in the log.
    if (is_admin_path(req.path)) {
        if (!m_admin)
            return error_response(404, "Not found.");
        return dispatch(req, req.path, std::nullopt);
    }
    auto fault = m_faults.take(req.method, req.path);
    Response res;
    // The delay happens inside this condition. When it runs to its end the condition is false and
    // control goes on to the branches below, so one fault can both delay an answer and replace its
    // status.
    if (fault && fault->delayMs > 0 && !wait_delay(fault->delayMs)) {
        res = error_response(503, "The server is stopping.");
    } else if (fault && fault->status) {
        res = error_response(*fault->status, "Injected fault");
        if (fault->body)
            res.body = *fault->body;
        // These statuses never carry a body.
        if (res.status == 204 || res.status == 304 || res.status < 200) {
            res.body.clear();
            res.contentType.clear();
        }
    } else {
        // The handler has run in full by the time the drop flag is set, so its changes stay even
        // if the client never sees the answer. A retry with the same Idempotency-Key then gets the
        // kept one.
        res = dispatch(req, req.path, fault ? fault->partial : std::nullopt);
        res.drop = fault && fault->drop;
    }
    // Only the admin controls can read the log, so without them nothing is kept.
    if (m_admin) {
        m_log.add(LoggedRequest{req.method,
                                req.path,
                                req.query,
                                {},
                                0,
                                req.header("content-type"),
                                req.has_header("authorization"),
                                res.status,
                                res.drop,
                                fault && fault->delayMs > 0},
                  req.body);
    }
    return res;
}

Response App::dispatch(const Request& req, const std::string& path, std::optional<int> partial) {
    if (path.empty() || path[0] != '/')
        return error_response(400, "Bad request path.");
    // Split first, decode after: "a%2Fb" stays one segment and becomes "a/b", where decoding first
    // would make two of it. A plus sign is kept, since it means a space only in queries.
    std::vector<std::string> segments = split_path(path);
    for (auto& segment : segments)
        segment = url_decode(segment, false);
    // HEAD has no routes of its own and uses those of GET.
    const std::string method = req.method == "HEAD" ? "GET" : req.method;

    bool pathKnown = false;
    for (std::size_t r = 0; r < m_routes.size(); ++r) {
        const Route& route = m_routes[r];
        std::vector<std::string> params;
        if (!match(m_routeSegments[r], segments, params))
            continue;
        // Noted before the method is compared, and the search goes on after a mismatch, because
        // patterns repeat: PATCH and DELETE share "/v1/firms/:slug/stage/:id". If no method fits,
        // the answer is 405 and not 404.
        pathKnown = true;
        if (method != route.method)
            continue;

        // Held until the answer is built, so the key check, the handler and the kept answer of
        // `idempotent` form one step that no other request can get between.
        std::lock_guard lock(m_dbMutex);
        Context ctx{*this, req, m_db, std::move(params), std::nullopt, partial};
        try {
            if (route.needsKey) {
                auto key = bearer_key(req);
                if (!key)
                    return error_response(401, "A valid API key is required.");
                auto row = m_db.query("SELECT user_id FROM api_keys WHERE key_hash = ?1", sha256_hex(*key));
                // The assignment inside the test sets the user for the handler. A key whose user
                // no longer exists is answered like an unknown key.
                if (!row.step() || !(ctx.user = user_by_id(m_db, row.i64(0))))
                    return error_response(401, "A valid API key is required.");
            }
            return idempotent(ctx, route.handler);
        } catch (const wisp::Json::exception& e) {
            return error_response(400, std::string("Malformed request: ") + e.what());
        } catch (const std::exception& e) {
            std::cerr << "standin-server: " << req.method << ' ' << req.path << ": " << e.what() << '\n';
            return error_response(500, "Internal error.");
        }
    }
    return pathKnown ? error_response(405, "Method not allowed.") : error_response(404, "Not found.");
}

} // namespace standin
