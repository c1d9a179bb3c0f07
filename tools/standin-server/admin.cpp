// Test controls under /_admin, present only when the server runs with --admin.
#include "api_util.h"
#include "clock.h"
#include "schema.h"
#include "seed.h"

namespace standin {
namespace {

// An admin body is optional: no body reads as {}.
wisp::Result<wisp::Json> admin_body(const Request& req) {
    if (req.body.find_first_not_of(" \t\r\n") == std::string::npos)
        return wisp::Json::object();
    return object_body(req);
}

// A missing key and an explicit null both give the fallback, so {} and {"seed": null} read alike.
// Every other value must be a real JSON boolean: 1 or "true" is refused, not converted.
wisp::Result<bool> flag(const wisp::Json& body, const char* key, bool fallback) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return fallback;
    if (!it->is_boolean())
        return wisp::fail(std::string(key) + " must be true or false.");
    return it->get<bool>();
}

// Reads the seeding choices out of the body and stops at the first bad one. It writes nothing to
// the store, so the caller can still answer 400 with the data untouched.
wisp::Result<SeedOptions> seed_options(const wisp::Json& body) {
    SeedOptions options;
    auto firms = flag(body, "firms", true);
    if (!firms)
        return firms.take_error();
    options.firms = *firms;
    // There are three cases here: an absent key keeps the default that SeedOptions brings, null
    // sets the slug to no value, and a text names the firm. Absent and null must stay apart, which
    // is why the key is looked up directly.
    if (auto it = body.find("activeFirmSlug"); it != body.end()) {
        if (!it->is_null() && !it->is_string())
            return wisp::fail("activeFirmSlug must be a text or null.");
        // The first arm spells out the optional type so that both arms share it; null then becomes
        // an empty optional rather than an empty text.
        options.activeFirmSlug = it->is_null() ? std::optional<std::string>() : it->get<std::string>();
    }
    // The default in SeedOptions holds when the key is absent. The true passed to flag() therefore
    // matters for one case only, a key that is present but null.
    if (body.contains("githubConnected")) {
        auto connected = flag(body, "githubConnected", true);
        if (!connected)
            return connected.take_error();
        options.githubConnected = *connected;
    }
    return options;
}

// The user named by "handle", the primary user when absent.
std::optional<User> target_user(Context& ctx, const wisp::Json& body, Response& error) {
    // When this returns nothing, error already holds the finished reply: 400 for a bad handle
    // field, 404 for a handle that matches no user. Callers return that reply as it stands and
    // must not read it when a user came back.
    auto handle = optional_text(body, "handle");
    if (!handle) {
        error = error_response(400, handle.error());
        return std::nullopt;
    }
    auto user = user_by_handle(ctx.db, handle->value_or(kPrimaryHandle));
    if (!user)
        error = error_response(404, "No user with that handle.");
    return user;
}

// Shared body of the reset and seed routes. All input is read and checked before the first change,
// so a 400 for a malformed option leaves data, faults, log and config as they were.
Response reset_or_seed(Context& ctx, bool reset) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto options = seed_options(*body);
    if (!options)
        return error_response(400, options.error());
    auto doSeed = flag(*body, "seed", true);
    if (!doSeed)
        return error_response(400, doSeed.error());
    Transaction tx(ctx.db);
    // A reset goes beyond the database: fault rules, the request log and the config live in the
    // app object, so they are put back here by hand. New in-memory state that tests can change
    // needs a line here too, or it leaks from one test into the next.
    if (reset) {
        wipe(ctx.db);
        ctx.app.faults().clear();
        ctx.app.log().clear();
        ctx.app.config() = ctx.app.initial_config();
    }
    tx.commit();
    // The "seed" flag counts only for a reset: {"seed": false} there leaves an empty store. The
    // seed route checks the flag's type but seeds whatever its value, because !reset is already
    // true. The wipe is committed before seed() starts, so seeding is not part of that
    // transaction.
    if (!reset || *doSeed) {
        auto seeded = seed(ctx.db, *options, now_ms());
        if (!seeded)
            return error_response(400, seeded.error());
    }
    return ok({{"ok", true}});
}

Response reset(Context& ctx) {
    return reset_or_seed(ctx, true);
}
Response reseed(Context& ctx) {
    return reset_or_seed(ctx, false);
}

// Makes a key for the chosen user without the device sign-in. The reply carries the base URL next
// to the key, so a client can be set up from this one answer.
Response mint_key(Context& ctx) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    Response error;
    auto user = target_user(ctx, *body, error);
    if (!user)
        return error;
    return ok({{"apiKey", mint_api_key(ctx.db, user->id)},
               {"handle", user->handle},
               {"apiUrl", ctx.app.base_url()}});
}

Response revoke_keys(Context& ctx) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    // Leaving out the handle has a different meaning here than in the other handlers: it removes
    // the keys of all users, not those of the primary user. That is why the key is tested before
    // target_user() gets a chance to fill in its default.
    if (!body->contains("handle")) {
        ctx.db.run("DELETE FROM api_keys");
    } else {
        Response error;
        auto user = target_user(ctx, *body, error);
        if (!user)
            return error;
        ctx.db.run("DELETE FROM api_keys WHERE user_id = ?1", user->id);
    }
    // changes() reports on the latest statement, so it has to be read before another write runs on
    // this connection. It is 0 when there was no key to remove.
    return ok({{"revoked", ctx.db.changes()}});
}

// Lists the device codes, newest first, for tests that need to find the code a client has just
// been given.
Response devices(Context& ctx) {
    wisp::Json list = wisp::Json::array();
    auto rows =
        ctx.db.query("SELECT user_code, device_name, status, expires_at FROM device_codes ORDER BY id DESC");
    const std::int64_t now = now_ms();
    while (rows.step()) {
        std::string status = rows.text(2);
        // Time running out does not update the row, so the status is worked out on reading. The
        // limit itself counts as expired, as in device_poll(): with expires_at 5000, a pending
        // code is pending at 4999 and expired at 5000. Approved, denied and used rows keep their
        // status however old they are.
        if (status == "pending" && now >= rows.i64(3))
            status = "expired";
        list.push_back({{"userCode", rows.text(0)},
                        {"deviceName", rows.text(1)},
                        {"status", status},
                        {"expiresAt", iso_from_ms(rows.i64(3))}});
    }
    return ok({{"devices", list}});
}

// Settles one device code as approve, deny or expire, standing in for the user's answer on the
// verification page. The state rules are in decide_device(); this function only picks the code and
// the user and turns the outcome into a reply.
Response decide(Context& ctx, const char* decision) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto code = optional_text(*body, "userCode");
    if (!code)
        return error_response(400, code.error());
    std::string userCode;
    // The outer result was checked above, so this tests the optional inside it: was a code given
    // at all? Without one, the newest code that is still pending and in time is taken, so a test
    // with a single sign-in under way need not know its code.
    if (*code) {
        userCode = **code;
    } else {
        auto newest =
            ctx.db.query("SELECT user_code FROM device_codes WHERE status = 'pending' AND expires_at > ?1 "
                         "ORDER BY id DESC LIMIT 1",
                         now_ms());
        if (!newest.step())
            return error_response(404, "No pending device code.");
        userCode = newest.text(0);
    }
    Response error;
    auto user = target_user(ctx, *body, error);
    if (!user)
        return error;
    // The user is resolved for deny and expire as well, so an unknown handle gives 404 there too,
    // although only an approval stores the user. Each refusal by decide_device(), an unknown code
    // included, becomes a 409.
    auto decided = decide_device(ctx.db, userCode, decision, user->id);
    if (!decided)
        return error_response(409, decided.error());
    // Replies with the stored spelling of the code, not the caller's: "bcdfghjk" comes back as
    // "BCDF-GHJK".
    return ok({{"userCode", normalize_user_code(userCode)}});
}

Response approve(Context& ctx) {
    return decide(ctx, "approve");
}
Response deny(Context& ctx) {
    return decide(ctx, "deny");
}
Response expire(Context& ctx) {
    return decide(ctx, "expire");
}

// The key names must match those set_config() accepts, so that a config read from the server can
// be posted back unchanged.
wisp::Json config_json(const Config& config) {
    return {{"deviceExpirySeconds", config.deviceExpirySeconds},
            {"deviceIntervalSeconds", config.deviceIntervalSeconds}};
}

Response get_config(Context& ctx) {
    return ok(config_json(ctx.app.config()));
}

Response set_config(Context& ctx) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    // Changes go into a copy that replaces the live config only after both values passed. A body
    // with one good and one bad value therefore changes nothing, and absent keys keep their
    // present value.
    Config next = ctx.app.config();
    // Each pair ties a JSON key to the address of its field in next. The loop copies the pairs,
    // but the copied pointer still leads to next, so the assignment below reaches it. A new
    // whole-number setting needs a pair here and an entry in config_json().
    for (auto [key, target] : {std::pair{"deviceExpirySeconds", &next.deviceExpirySeconds},
                               std::pair{"deviceIntervalSeconds", &next.deviceIntervalSeconds}}) {
        auto it = body->find(key);
        if (it == body->end())
            continue;
        // The type test comes first because get() would convert 1.5 to 1 without complaint. Both
        // ends are allowed: 0 and 86400 pass, -1 and 86401 do not. The upper limit also keeps the
        // later conversion to int in range.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 86400)
            return error_response(400, std::string(key) + " must be a whole number from 0 to 86400.");
        *target = it->get<int>();
    }
    ctx.app.config() = next;
    return ok(config_json(next));
}

// Gives the time in milliseconds. A missing key, a value that is not a text and a text that does
// not parse all end in the same message, so the caller has one error to pass on.
wisp::Result<std::int64_t> iso_field(const wisp::Json& item, const char* key) {
    auto it = item.find(key);
    if (it == item.end() || !it->is_string())
        return wisp::fail(std::string(key) + " must be an ISO time.");
    auto ms = ms_from_iso(it->get<std::string>());
    if (!ms)
        return wisp::fail(std::string(key) + " must be an ISO time.");
    return *ms;
}

// Unlike iso_field(), this reports a bad field by throwing, which lets set_github() use it
// directly among the arguments of an insert. The exception is the JSON library's own type error,
// the kind that get() raises on a wrong type.
std::string text_field(const wisp::Json& item, const char* key) {
    auto it = item.find(key);
    if (it == item.end() || !it->is_string())
        throw wisp::Json::type_error::create(302, std::string(key) + " must be a text", nullptr);
    return it->get<std::string>();
}

// Sets up the GitHub side of one user. Each part of the body is independent: an absent key leaves
// that part alone, a list replaces the user's whole earlier list, and an empty list clears it.
Response set_github(Context& ctx) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    Response error;
    auto user = target_user(ctx, *body, error);
    if (!user)
        return error;
    // The old rows are deleted before the new entries have been checked, so the work needs a
    // transaction. commit() at the end is reached only when every entry was read; the 400 replies
    // and the exceptions from text_field() and at() leave before it.
    Transaction tx(ctx.db);
    // An explicit null counts as present here and, through the fallback, sets connected to true.
    if (body->contains("connected")) {
        auto connected = flag(*body, "connected", true);
        if (!connected)
            return error_response(400, connected.error());
        ctx.db.run("UPDATE users SET github_connected = ?1 WHERE id = ?2", *connected, user->id);
    }
    if (auto repos = body->find("repos"); repos != body->end()) {
        if (!repos->is_array())
            return error_response(400, "repos must be a list of full names.");
        ctx.db.run("DELETE FROM github_repos WHERE user_id = ?1", user->id);
        for (const auto& repo : *repos) {
            if (!repo.is_string())
                return error_response(400, "repos must be a list of full names.");
            // OR IGNORE skips a row that would break a uniqueness rule instead of failing the
            // whole request.
            ctx.db.run("INSERT OR IGNORE INTO github_repos (user_id, full_name) VALUES (?1, ?2)", user->id,
                       repo.get<std::string>());
        }
    }
    if (auto pulls = body->find("pullRequests"); pulls != body->end()) {
        if (!pulls->is_array())
            return error_response(400, "pullRequests must be a list.");
        ctx.db.run("DELETE FROM github_pulls WHERE user_id = ?1", user->id);
        for (const auto& p : *pulls) {
            // The time is read first and kept in two forms, the caller's text in updated_at and
            // its milliseconds in updated_ms. An entry that is not an object also stops here with
            // a 400, since find() on it yields end().
            auto at = iso_field(p, "updatedAt");
            if (!at)
                return error_response(400, at.error());
            ctx.db.run("INSERT INTO github_pulls (user_id, url, title, repo_full_name, number, draft, state, "
                       "updated_at, updated_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       user->id, text_field(p, "url"), text_field(p, "title"), text_field(p, "repoFullName"),
                       p.at("number").get<std::int64_t>(), p.value("draft", false), text_field(p, "state"),
                       text_field(p, "updatedAt"), *at);
        }
    }
    if (auto commits = body->find("commits"); commits != body->end()) {
        if (!commits->is_array())
            return error_response(400, "commits must be a list.");
        ctx.db.run("DELETE FROM github_commits WHERE user_id = ?1", user->id);
        for (const auto& c : *commits) {
            auto at = iso_field(c, "committedAt");
            if (!at)
                return error_response(400, at.error());
            ctx.db.run("INSERT INTO github_commits (user_id, url, title, repo_full_name, sha, committed_at, "
                       "committed_ms) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       user->id, text_field(c, "url"), text_field(c, "title"), text_field(c, "repoFullName"),
                       text_field(c, "sha"), text_field(c, "committedAt"), *at);
        }
    }
    tx.commit();
    return ok({{"ok", true}});
}

// Puts a stage log straight into the store for a chosen user and firm and answers with the log as
// JSON. Optional fields let a test fix values such as the creation time, which is the present when
// left out.
Response add_stage_entry(Context& ctx) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    Response error;
    auto user = target_user(ctx, *body, error);
    if (!user)
        return error;
    auto firmSlug = optional_text(*body, "firmSlug");
    auto rawText = optional_text(*body, "rawText");
    auto clientLogId = optional_text(*body, "clientLogId");
    auto source = optional_text(*body, "source");
    auto prUrl = optional_text(*body, "githubPrUrl");
    auto createdAt = optional_text(*body, "createdAt");
    // All six fields are parsed first and checked together, so none is used before it is known to
    // be good. A null test on *field looks at the result, not at the optional inside: an absent
    // field passes, and only rawText is required below.
    for (const auto* field : {&firmSlug, &rawText, &clientLogId, &source, &prUrl, &createdAt}) {
        if (!*field)
            return error_response(400, field->error());
    }
    if (!*rawText)
        return error_response(400, "rawText is required.");
    // A slug in the body decides alone: if it is unknown the answer is 404, with no fallback to
    // the active firm. The active firm is used only when no slug was given, and a user without one
    // gets the same 404.
    std::optional<Firm> firm;
    if (*firmSlug) {
        firm = firm_by_slug(ctx.db, **firmSlug);
    } else if (user->activeFirmId) {
        auto row = ctx.db.query("SELECT slug FROM firms WHERE id = ?1", *user->activeFirmId);
        if (row.step())
            firm = firm_by_slug(ctx.db, row.text(0));
    }
    if (!firm)
        return error_response(404, "No such firm.");
    std::string sid = unique_id(ctx.db, "log_", kStageLogExists);
    ctx.db.run(
        "INSERT INTO stage_logs (sid, firm_id, user_id, client_log_id, raw_text, source, github_pr_url, "
        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        sid, firm->id, user->id, *clientLogId, **rawText, *source, *prUrl,
        createdAt->value_or(iso_from_ms(now_ms())));
    // Reads the row back so the reply shows what was stored. last_insert_id() must follow the
    // insert with no other insert between, or it would name a different row.
    auto row = ctx.db.query(std::string("SELECT ") + kStageLogColumns + " FROM stage_logs WHERE id = ?1",
                            ctx.db.last_insert_id());
    row.step();
    return ok({{"log", stage_log_json(row, 0)}});
}

// Dumps users, stage logs, commits and artifacts in one reply, each list in row-id order and so
// stable for comparison. Artifacts are described without their bytes, which artifact_bytes()
// delivers.
Response state(Context& ctx) {
    wisp::Json users = wisp::Json::array();
    // The outer join keeps users who have no active firm; their slug becomes null. Keys are
    // counted in a subquery, so a user with three keys is still one row and a user with none shows
    // 0.
    auto userRows = ctx.db.query("SELECT u.uid, u.handle, u.name, f.slug, u.github_connected, "
                                 "(SELECT COUNT(*) FROM api_keys k WHERE k.user_id = u.id) "
                                 "FROM users u LEFT JOIN firms f ON f.id = u.active_firm_id ORDER BY u.id");
    while (userRows.step())
        users.push_back(
            {{"id", userRows.text(0)},
             {"handle", userRows.text(1)},
             {"name", userRows.text(2)},
             {"activeFirmSlug", userRows.is_null(3) ? wisp::Json(nullptr) : wisp::Json(userRows.text(3))},
             {"githubConnected", userRows.i64(4) != 0},
             {"apiKeys", userRows.i64(5)}});

    wisp::Json stage = wisp::Json::array();
    auto stageRows =
        ctx.db.query("SELECT f.slug, u.handle, c.short_hash, s.sid, s.client_log_id, s.raw_text, s.source, "
                     "s.github_pr_url, s.created_at FROM stage_logs s JOIN firms f ON f.id = s.firm_id JOIN "
                     "users u ON u.id = s.user_id "
                     "LEFT JOIN commits c ON c.id = s.commit_id ORDER BY s.id");
    while (stageRows.step()) {
        // The 3 is the column where the log's own fields begin, after slug, handle and short hash.
        // stage_log_json() reads by position, so the columns from s.sid on must keep the order of
        // kStageLogColumns, and a column added in front must raise this number.
        wisp::Json log = stage_log_json(stageRows, 3);
        log["firmSlug"] = stageRows.text(0);
        log["handle"] = stageRows.text(1);
        log["commitShortHash"] = stageRows.is_null(2) ? wisp::Json(nullptr) : wisp::Json(stageRows.text(2));
        stage.push_back(log);
    }

    wisp::Json commits = wisp::Json::array();
    auto commitRows =
        ctx.db.query("SELECT c.id, c.cid, c.short_hash, f.slug, u.handle, c.type, c.domain, c.summary, "
                     "c.created_at FROM commits c JOIN firms f ON f.id = c.firm_id "
                     "JOIN users u ON u.id = c.user_id ORDER BY c.id");
    // Column 0 is the internal row id, used only to look up the logs and proofs of this commit.
    // The id in the reply is cid, from column 1.
    while (commitRows.step()) {
        wisp::Json ids = wisp::Json::array();
        // Sorted by commit_position, the place of the log within its commit, which need not be the
        // order in which the logs were created.
        auto logRows = ctx.db.query(
            "SELECT sid FROM stage_logs WHERE commit_id = ?1 ORDER BY commit_position", commitRows.i64(0));
        while (logRows.step())
            ids.push_back(logRows.text(0));
        wisp::Json proofs = wisp::Json::array();
        auto proofRows = ctx.db.query("SELECT p.kind, p.url, a.aid FROM commit_proofs p "
                                      "LEFT JOIN artifacts a ON a.id = p.artifact_id WHERE p.commit_id = ?1 "
                                      "ORDER BY p.position",
                                      commitRows.i64(0));
        while (proofRows.step()) {
            // A file proof points to a stored artifact and the others carry a URL, so only the
            // matching column is read. The outer join above is what keeps proofs without an
            // artifact in the result.
            if (proofRows.text(0) == "file")
                proofs.push_back({{"kind", "file"}, {"artifactId", proofRows.text(2)}});
            else
                proofs.push_back({{"kind", proofRows.text(0)}, {"url", proofRows.text(1)}});
        }
        commits.push_back(
            {{"id", commitRows.text(1)},
             {"shortHash", commitRows.text(2)},
             {"firmSlug", commitRows.text(3)},
             {"handle", commitRows.text(4)},
             {"type", commitRows.text(5)},
             {"domain", commitRows.is_null(6) ? wisp::Json(nullptr) : wisp::Json(commitRows.text(6))},
             {"summary", commitRows.text(7)},
             {"stagedLogIds", ids},
             {"proofs", proofs},
             {"createdAt", commitRows.text(8)}});
    }

    wisp::Json artifacts = wisp::Json::array();
    auto artifactRows =
        ctx.db.query("SELECT a.aid, f.slug, a.filename, a.content_type, a.size FROM artifacts a "
                     "JOIN firms f ON f.id = a.firm_id ORDER BY a.id");
    while (artifactRows.step())
        artifacts.push_back({{"id", artifactRows.text(0)},
                             {"firmSlug", artifactRows.text(1)},
                             {"filename", artifactRows.text(2)},
                             {"contentType", artifactRows.text(3)},
                             {"size", artifactRows.i64(4)}});
    return ok({{"users", users}, {"stage", stage}, {"commits", commits}, {"artifacts", artifacts}});
}

Response artifact_bytes(Context& ctx) {
    auto row = ctx.db.query("SELECT data, content_type FROM artifacts WHERE aid = ?1", ctx.params.at(0));
    if (!row.step())
        return error_response(404, "No artifact with that id.");
    Response res;
    // The bytes go out unchanged under a general binary type; the type recorded at upload is found
    // in the state reply.
    res.body = row.blob(0);
    res.contentType = "application/octet-stream";
    return res;
}

Response add_fault(Context& ctx) {
    auto body = admin_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto rule = fault_rule_from_json(*body);
    if (!rule)
        return error_response(400, rule.error());
    return ok({{"id", ctx.app.faults().add(*rule)}});
}

Response list_faults(Context& ctx) {
    wisp::Json list = wisp::Json::array();
    for (const auto& rule : ctx.app.faults().list())
        list.push_back(to_json(rule));
    return ok({{"faults", list}});
}

Response clear_faults(Context& ctx) {
    ctx.app.faults().clear();
    return ok({{"ok", true}});
}

Response remove_fault(Context& ctx) {
    const std::string& id = ctx.params.at(0);
    // The order of these tests matters, since std::stoll throws on text it cannot convert. Only
    // digits get that far, and at most 18 of them: 999999999999999999 is below the 64-bit limit of
    // about 9.22e18. Malformed ids and unknown ones get the same 404.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 18 ||
        !ctx.app.faults().remove(std::stoll(id)))
        return error_response(404, "No fault rule with that id.");
    return ok({{"ok", true}});
}

Response requests(Context& ctx) {
    return ok({{"requests", ctx.app.log().to_json()}});
}

Response clear_requests(Context& ctx) {
    ctx.app.log().clear();
    return ok({{"ok", true}});
}

} // namespace

// The false in each row fits handlers that do not read ctx.user: here the user comes from the body
// through target_user(). A handler that needs the signed-in user must not be listed this way. The
// :id part of a path arrives as ctx.params.at(0).
void add_admin_routes(std::vector<Route>& routes) {
    routes.insert(routes.end(), {
                                    {"POST", "/_admin/reset", false, reset},
                                    {"POST", "/_admin/seed", false, reseed},
                                    {"POST", "/_admin/keys", false, mint_key},
                                    {"POST", "/_admin/keys/revoke", false, revoke_keys},
                                    {"GET", "/_admin/devices", false, devices},
                                    {"POST", "/_admin/device/approve", false, approve},
                                    {"POST", "/_admin/device/deny", false, deny},
                                    {"POST", "/_admin/device/expire", false, expire},
                                    {"GET", "/_admin/config", false, get_config},
                                    {"POST", "/_admin/config", false, set_config},
                                    {"POST", "/_admin/github", false, set_github},
                                    {"POST", "/_admin/stage", false, add_stage_entry},
                                    {"GET", "/_admin/state", false, state},
                                    {"GET", "/_admin/artifacts/:id", false, artifact_bytes},
                                    {"POST", "/_admin/faults", false, add_fault},
                                    {"GET", "/_admin/faults", false, list_faults},
                                    {"DELETE", "/_admin/faults", false, clear_faults},
                                    {"DELETE", "/_admin/faults/:id", false, remove_fault},
                                    {"GET", "/_admin/requests", false, requests},
                                    {"DELETE", "/_admin/requests", false, clear_requests},
                                });
}

} // namespace standin
