// The user's GitHub connection: repositories and the work of the last 30 days.
#include "api_util.h"
#include "clock.h"

namespace standin {
namespace {

// The LL suffix makes the whole product 64-bit: it comes to 2,592,000,000 ms, which is past the
// 2,147,483,647 that a 32-bit int can hold.
constexpr std::int64_t kWindowMs = 30LL * 24 * 3600 * 1000;

// The "?repo=" filter, when given.
std::optional<std::string> repo_filter(const Context& ctx) {
    // A missing parameter gives nullopt, which the queries see as NULL and take as "all
    // repositories". A bare "?repo=" gives an empty text instead, so the filter stays on and looks
    // for an empty repository name.
    if (!ctx.req.has_param("repo"))
        return std::nullopt;
    return ctx.req.param("repo");
}

// No time window applies here, unlike in the other two handlers. A user without a connection still
// gets a 200 answer, with "connected" false and an empty list, so a client can tell that case from
// a connection without repositories.
Response repos(Context& ctx) {
    wisp::Json list = wisp::Json::array();
    if (ctx.user->githubConnected) {
        auto rows = ctx.db.query("SELECT full_name FROM github_repos WHERE user_id = ?1 ORDER BY full_name",
                                 ctx.user->id);
        while (rows.step())
            list.push_back({{"fullName", rows.text(0)}});
    }
    return ok({{"connected", ctx.user->githubConnected}, {"repos", list}});
}

Response pull_requests(Context& ctx) {
    wisp::Json list = wisp::Json::array();
    if (ctx.user->githubConnected) {
        auto repo = repo_filter(ctx);
        // The number ?3 stands twice but is bound once: when it is NULL the first half of the OR
        // holds for each row, otherwise the name must be equal. The id breaks ties between equal
        // times, so the order stays the same from call to call.
        auto rows = ctx.db.query(
            "SELECT url, title, repo_full_name, number, draft, state, updated_at FROM github_pulls "
            "WHERE user_id = ?1 AND updated_ms >= ?2 AND (?3 IS NULL OR repo_full_name = ?3) "
            "ORDER BY updated_ms DESC, id",
            ctx.user->id, now_ms() - kWindowMs, repo);
        while (rows.step())
            list.push_back({{"url", rows.text(0)},
                            {"title", rows.text(1)},
                            {"repoFullName", rows.text(2)},
                            {"number", rows.i64(3)},
                            {"draft", rows.i64(4) != 0},
                            {"state", rows.text(5)},
                            {"updatedAt", rows.text(6)}});
    }
    return ok({{"connected", ctx.user->githubConnected}, {"pullRequests", list}});
}

Response commits(Context& ctx) {
    wisp::Json list = wisp::Json::array();
    if (ctx.user->githubConnected) {
        auto repo = repo_filter(ctx);
        // The window and the order use committed_ms, while the answer carries the text in
        // committed_at; a row needs both columns to describe the same moment.
        auto rows =
            ctx.db.query("SELECT url, title, repo_full_name, sha, committed_at FROM github_commits "
                         "WHERE user_id = ?1 AND committed_ms >= ?2 AND (?3 IS NULL OR repo_full_name = ?3) "
                         "ORDER BY committed_ms DESC, id",
                         ctx.user->id, now_ms() - kWindowMs, repo);
        while (rows.step())
            list.push_back({{"url", rows.text(0)},
                            {"title", rows.text(1)},
                            {"repoFullName", rows.text(2)},
                            {"sha", rows.text(3)},
                            {"committedAt", rows.text(4)}});
    }
    return ok({{"connected", ctx.user->githubConnected}, {"commits", list}});
}

} // namespace

// The flag `true` makes dispatch require an API key and set ctx.user first. The handlers read
// ctx.user without a check, so it must stay true for them.
void add_github_routes(std::vector<Route>& routes) {
    routes.insert(routes.end(), {
                                    {"GET", "/v1/auth/connections/github/repos", true, repos},
                                    {"GET", "/v1/auth/connections/github/pull-requests", true, pull_requests},
                                    {"GET", "/v1/auth/connections/github/commits", true, commits},
                                });
}

} // namespace standin
