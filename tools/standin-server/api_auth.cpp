// Device sign-in, the signed-in user, firms and projects.
#include "api_util.h"
#include "clock.h"
#include "crypto.h"

#include <cctype>

namespace standin {
namespace {

// Longer names are cut to this length rather than refused.
constexpr std::size_t kDeviceNameLimit = 200;
constexpr const char* kUserCodeAlphabet = "BCDFGHJKLMNPQRSTVWXZ"; // no vowels: no words, no 0/O or 1/I

// Opens a sign-in and hands out two codes: a long one that the device keeps for polling, and a
// short one that a person confirms. The body is optional, and without a name the device is listed
// as "Unknown device".
Response device_start(Context& ctx) {
    wisp::Json body = wisp::Json::object();
    if (!ctx.req.body.empty()) {
        auto parsed = object_body(ctx.req);
        if (!parsed)
            return error_response(400, parsed.error());
        body = *parsed;
    }
    auto name = optional_text(body, "deviceName");
    if (!name)
        return error_response(400, name.error());
    std::string deviceName = name->value_or("Unknown device").substr(0, kDeviceNameLimit);

    // The plain code appears only in this reply. The table stores its SHA-256 hash, so
    // device_poll() has to hash what it receives before it can find the row.
    std::string deviceCode = random_hex(32);
    std::string userCode;
    // Draws again while the code is already in the table, because decide_device() looks rows up by
    // user code alone. Eight letters from an alphabet of 20 allow 25.6 billion codes, so repeats
    // are rare. The shape XXXX-XXXX must stay the one normalize_user_code() builds, or typed codes
    // would no longer match.
    do {
        std::string raw = random_from(kUserCodeAlphabet, 8);
        userCode = raw.substr(0, 4) + "-" + raw.substr(4);
    } while (ctx.db.query("SELECT 1 FROM device_codes WHERE user_code = ?1", userCode).step());

    const Config& config = ctx.app.config();
    // expires_at is an absolute time in milliseconds: a setting of 600 seconds adds 600000. The
    // cast comes before the multiplication, so the product is computed in 64 bits. A setting of 0
    // gives a code that has expired by the first poll.
    ctx.db.run("INSERT INTO device_codes (code_hash, user_code, device_name, status, expires_at) "
               "VALUES (?1, ?2, ?3, 'pending', ?4)",
               sha256_hex(deviceCode), userCode, deviceName,
               now_ms() + static_cast<std::int64_t>(config.deviceExpirySeconds) * 1000);
    return ok({{"deviceCode", deviceCode},
               {"userCode", userCode},
               {"verificationUrl", ctx.app.base_url() + "/device?code=" + userCode},
               {"expiresInSeconds", config.deviceExpirySeconds},
               {"intervalSeconds", config.deviceIntervalSeconds}});
}

// Tells a waiting device how its sign-in stands. Only an unknown code is an error; denied and
// expired are normal answers with status 200, so the client must read the status field.
Response device_poll(Context& ctx) {
    auto body = object_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto code = body->find("deviceCode");
    if (code == body->end() || !code->is_string())
        return error_response(400, "deviceCode must be a text.");
    auto row = ctx.db.query("SELECT id, status, user_id, expires_at FROM device_codes WHERE code_hash = ?1",
                            sha256_hex(code->get<std::string>()));
    if (!row.step())
        return error_response(404, "Unknown device code.");
    const std::int64_t id = row.i64(0);
    const std::string status = row.text(1);
    // Approval is tested before the clock, so a code approved in time can still be collected after
    // its expiry.
    if (status == "approved") {
        // The key is made now and shown once; a later poll of the same code finds it used.
        auto user = user_by_id(ctx.db, row.i64(2));
        if (!user)
            return ok({{"status", "expired"}});
        std::string key = mint_api_key(ctx.db, user->id);
        // This makes the key a one-time handout: without it, each further poll would mint another
        // key.
        ctx.db.run("UPDATE device_codes SET status = 'used' WHERE id = ?1", id);
        return ok({{"status", "approved"}, {"apiKey", key}, {"handle", user->handle}});
    }
    if (status == "denied")
        return ok({{"status", "denied"}});
    if (status == "pending" && now_ms() < row.i64(3))
        return ok({{"status", "pending"}});
    // Reached by pending codes whose time is over, by codes marked expired, and by used ones. A
    // device that polls again after receiving its key is therefore told "expired".
    return ok({{"status", "expired"}});
}

// Gives nothing both when there is no firm id and when no firm has that id, so callers show null
// in either case.
std::optional<std::string> firm_slug_of(Db& db, std::optional<std::int64_t> firmId) {
    if (!firmId)
        return std::nullopt;
    auto row = db.query("SELECT slug FROM firms WHERE id = ?1", *firmId);
    return row.step() ? std::optional<std::string>(row.text(0)) : std::nullopt;
}

wisp::Json nullable(const std::optional<std::string>& text) {
    return text ? wisp::Json(*text) : wisp::Json(nullptr);
}

Response me(Context& ctx) {
    const User& user = *ctx.user;
    return ok({{"user",
                {{"id", user.uid},
                 {"handle", user.handle},
                 {"name", user.name},
                 {"firmSlug", nullable(firm_slug_of(ctx.db, user.activeFirmId))}}}});
}

// Lists only firms the user is a member of, personal ones first and then by name.
Response firms(Context& ctx) {
    wisp::Json list = wisp::Json::array();
    auto rows = ctx.db.query("SELECT f.slug, f.name, f.is_personal FROM firms f "
                             "JOIN memberships m ON m.firm_id = f.id WHERE m.user_id = ?1 "
                             "ORDER BY f.is_personal DESC, f.name",
                             ctx.user->id);
    while (rows.step())
        list.push_back({{"slug", rows.text(0)}, {"name", rows.text(1)}, {"isPersonal", rows.i64(2) != 0}});
    return ok({{"firms", list}, {"activeFirmSlug", nullable(firm_slug_of(ctx.db, ctx.user->activeFirmId))}});
}

Response set_active_firm(Context& ctx) {
    auto body = object_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto slug = body->find("slug");
    if (slug == body->end() || !slug->is_string())
        return error_response(400, "slug must be a text.");
    // member_firm() takes the slug from the path parameters, but this route carries it in the
    // body. Placing it there lets the same membership check serve both kinds of route, and it has
    // to happen before the call.
    ctx.params = {slug->get<std::string>()};
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    ctx.db.run("UPDATE users SET active_firm_id = ?1 WHERE id = ?2", firm->id, ctx.user->id);
    return ok({{"activeFirmSlug", firm->slug}});
}

std::optional<std::string> active_project_id(Context& ctx, std::int64_t firmId) {
    auto row = ctx.db.query("SELECT p.pid FROM active_projects a JOIN projects p ON p.id = a.project_id "
                            "WHERE a.user_id = ?1 AND a.firm_id = ?2",
                            ctx.user->id, firmId);
    return row.step() ? std::optional<std::string>(row.text(0)) : std::nullopt;
}

Response my_projects(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    wisp::Json teams = wisp::Json::array();
    auto teamRows = ctx.db.query("SELECT id, tid, name FROM teams WHERE firm_id = ?1 ORDER BY id", firm->id);
    while (teamRows.step()) {
        wisp::Json projects = wisp::Json::array();
        // The role's user test belongs in the join condition. Moved to WHERE, it would drop the
        // projects in which the user has no role, which are meant to appear with myRole null.
        // Archived projects are listed too, with their archivedAt set.
        auto rows = ctx.db.query("SELECT p.pid, p.slug, p.name, p.archived_at, r.role FROM projects p "
                                 "LEFT JOIN project_roles r ON r.project_id = p.id AND r.user_id = ?2 "
                                 "WHERE p.team_id = ?1 ORDER BY p.id",
                                 teamRows.i64(0), ctx.user->id);
        while (rows.step())
            projects.push_back({{"id", rows.text(0)},
                                {"slug", rows.text(1)},
                                {"name", rows.text(2)},
                                {"archivedAt", nullable(rows.opt_text(3))},
                                {"myRole", nullable(rows.opt_text(4))}});
        teams.push_back({{"id", teamRows.text(1)}, {"name", teamRows.text(2)}, {"projects", projects}});
    }
    return ok({{"teams", teams}, {"activeProjectId", nullable(active_project_id(ctx, firm->id))}});
}

Response set_active_project(Context& ctx) {
    Response error;
    auto firm = member_firm(ctx, error);
    if (!firm)
        return error;
    auto body = object_body(ctx.req);
    if (!body)
        return error_response(400, body.error());
    auto slug = body->find("projectSlug");
    // null is a valid choice and clears the active project, while a missing key is an error, so a
    // body without the field cannot clear it by accident.
    if (slug == body->end() || !(slug->is_string() || slug->is_null()))
        return error_response(400, "projectSlug must be a text or null.");
    if (slug->is_null()) {
        ctx.db.run("DELETE FROM active_projects WHERE user_id = ?1 AND firm_id = ?2", ctx.user->id, firm->id);
        return ok({{"activeProjectId", nullptr}});
    }
    auto row = ctx.db.query("SELECT id, pid, archived_at FROM projects WHERE firm_id = ?1 AND slug = ?2",
                            firm->id, slug->get<std::string>());
    if (!row.step())
        return error_response(404, "No project with that slug in this firm.");
    if (!row.is_null(2))
        return error_response(409, "That project is archived.");
    // There is one active project per user and firm. The conflict clause turns a second choice in
    // the same firm into an update, and choices in other firms stay as they are.
    ctx.db.run("INSERT INTO active_projects (user_id, firm_id, project_id) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (user_id, firm_id) DO UPDATE SET project_id = excluded.project_id",
               ctx.user->id, firm->id, row.i64(0));
    return ok({{"activeProjectId", row.text(1)}});
}

} // namespace

// Accepts a code as people type it: everything but letters and digits is dropped and the rest is
// put in upper case, so "bcdf ghjk" becomes "BCDF-GHJK". With any length other than eight no
// hyphen is added, so the result matches no issued code and the lookup simply fails.
std::string normalize_user_code(const std::string& text) {
    std::string code;
    for (char c : text) {
        // The cast is needed because the <cctype> functions are undefined for negative values,
        // which char can hold for bytes outside ASCII.
        if (std::isalnum(static_cast<unsigned char>(c)))
            code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return code.size() == 8 ? code.substr(0, 4) + "-" + code.substr(4) : code;
}

// Moves a pending code to its final answer; any other status is refused, so a decision cannot be
// changed afterwards. userId is stored only on approval, where device_poll() later uses it to mint
// the key.
wisp::Status decide_device(Db& db, const std::string& userCode, const std::string& decision,
                           std::optional<std::int64_t> userId) {
    auto row = db.query("SELECT id, status, expires_at FROM device_codes WHERE user_code = ?1",
                        normalize_user_code(userCode));
    if (!row.step())
        return wisp::fail("That code is not known. Check it and try again.");
    const std::string status = row.text(1);
    // A pending code past its time is refused as expired even though its row still says pending.
    // The decision "expire" is let through, since it only writes down what the clock already says.
    if (status == "expired" || (status == "pending" && decision != "expire" && now_ms() >= row.i64(2)))
        return wisp::fail("That code has expired. Start signing in again.");
    if (status != "pending")
        return wisp::fail("That code was already used.");
    const std::int64_t id = row.i64(0);
    if (decision == "approve")
        db.run("UPDATE device_codes SET status = 'approved', user_id = ?1 WHERE id = ?2", userId, id);
    else if (decision == "deny")
        db.run("UPDATE device_codes SET status = 'denied' WHERE id = ?1", id);
    else
        db.run("UPDATE device_codes SET status = 'expired' WHERE id = ?1", id);
    return {};
}

// The true in a row marks handlers that dereference ctx.user without a check, so it must not be
// dropped from them. The start and poll routes have false because a device calls them before it
// has a key.
void add_auth_routes(std::vector<Route>& routes) {
    routes.insert(routes.end(), {
                                    {"POST", "/v1/auth/cli/start", false, device_start},
                                    {"POST", "/v1/auth/cli/poll", false, device_poll},
                                    {"GET", "/v1/auth/me", true, me},
                                    {"GET", "/v1/auth/firms", true, firms},
                                    {"PUT", "/v1/auth/active-firm", true, set_active_firm},
                                    {"GET", "/v1/firms/:slug/projects", true, my_projects},
                                    {"PUT", "/v1/firms/:slug/projects/active", true, set_active_project},
                                });
}

} // namespace standin
