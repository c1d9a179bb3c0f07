/*
 * Gives the route handlers their common steps: reading a JSON body, finding the firm and checking
 * membership, making ids and keys, and building the answer. A typical handler calls member_firm
 * first, then object_body and optional_text, and ends in json_response. Failures of the input come
 * back as values, a failed Result or a filled error Response, which the handler turns into its
 * answer or returns as it is. The lookups of users share one row reader, so their column lists
 * must stay in the same order.
 */
#include "api_util.h"

#include "clock.h"
#include "crypto.h"

namespace standin {

Response json_response(int status, const wisp::Json& body) {
    Response res;
    res.status = status;
    // Texts from clients may hold broken UTF-8; answer with replacement characters, not a failure.
    res.body = body.dump(-1, ' ', false, wisp::Json::error_handler_t::replace);
    return res;
}

Response error_response(int status, const std::string& message) {
    return json_response(status, wisp::Json{{"error", message}});
}

// The last argument of parse turns exceptions off, so broken or empty input gives a discarded
// value. Valid JSON of another type, such as a list, fails with the same message.
wisp::Result<wisp::Json> object_body(const Request& req) {
    auto json = wisp::Json::parse(req.body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return wisp::fail("The request body must be a JSON object.");
    return json;
}

// Callers have two things to test: the result for a wrong type, then the optional inside it for a
// missing value. An empty text counts as present.
wisp::Result<std::optional<std::string>> optional_text(const wisp::Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::optional<std::string>();
    if (!it->is_string())
        return wisp::fail(std::string(key) + " must be a text or null.");
    return std::optional<std::string>(it->get<std::string>());
}

std::string url_decode(const std::string& text, bool plusIsSpace) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be there: "%2F" gives 2 * 16 + 15 = 47, the slash, while "%zz" or a
        // "%4" at the end is copied unchanged. Output is not scanned again, so "%2541" becomes
        // "%41" and not "A".
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

std::multimap<std::string, std::string> parse_query(const std::string& query) {
    std::multimap<std::string, std::string> out;
    std::size_t start = 0;
    // Splitting comes before decoding, so an encoded "%26" stays inside its value. The bound is <=
    // because `start` may equal the size after a trailing "&"; the empty part found there is
    // skipped.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        std::string part = query.substr(start, end - start);
        if (!part.empty()) {
            // The first "=" divides the part: "a=b=c" gives the key "a" and the value "b=c".
            // Without one, the whole part is the key and the value is empty.
            std::size_t eq = part.find('=');
            std::string key = part.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
            out.emplace(url_decode(key, true), url_decode(value, true));
        }
        start = end + 1;
    }
    return out;
}

std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once, so the "&" of an entity just added is not escaped
    // again. Both quote marks are covered, which lets the result stand inside a quoted attribute.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<Firm> firm_by_slug(Db& db, const std::string& slug) {
    auto stmt = db.query("SELECT id, slug, name, is_personal FROM firms WHERE slug = ?1", slug);
    if (!stmt.step())
        return std::nullopt;
    return Firm{stmt.i64(0), stmt.text(1), stmt.text(2), stmt.i64(3) != 0};
}

// Needs a signed-in user and the slug as the first path parameter. `error` is written just when
// nullopt is returned, so callers must test the result before they use it.
std::optional<Firm> member_firm(Context& ctx, Response& error) {
    auto firm = firm_by_slug(ctx.db, ctx.params.at(0));
    if (!firm) {
        error = error_response(404, "No firm with that slug.");
        return std::nullopt;
    }
    auto member =
        ctx.db.query("SELECT 1 FROM memberships WHERE user_id = ?1 AND firm_id = ?2", ctx.user->id, firm->id);
    if (!member.step()) {
        error = error_response(403, "You are not a member of this firm.");
        return std::nullopt;
    }
    return firm;
}

namespace {
std::optional<User> read_user(Stmt& stmt) {
    if (!stmt.step())
        return std::nullopt;
    // Reads by position: both SELECT lists below must keep the order id, uid, handle, name,
    // active_firm_id, github_connected. The active firm may be NULL.
    return User{stmt.i64(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.opt_i64(4), stmt.i64(5) != 0};
}
} // namespace

std::optional<User> user_by_id(Db& db, std::int64_t id) {
    auto stmt = db.query(
        "SELECT id, uid, handle, name, active_firm_id, github_connected FROM users WHERE id = ?1", id);
    return read_user(stmt);
}

std::optional<User> user_by_handle(Db& db, const std::string& handle) {
    auto stmt = db.query(
        "SELECT id, uid, handle, name, active_firm_id, github_connected FROM users WHERE handle = ?1",
        handle);
    return read_user(stmt);
}

// Finding no row does not reserve the id; the caller has to insert it before anyone else draws.
// Handlers have that assurance because dispatch holds the database lock while they run.
std::string unique_id(Db& db, const char* prefix, const char* existsSql) {
    for (;;) {
        std::string id = prefix + random_hex(8);
        if (!db.query(existsSql, id).step())
            return id;
    }
}

// The table gets the hash alone, so the key cannot be read back later. dispatch hashes the key of
// a request with the same function to find its row; a change to the hashing here must be made
// there too.
std::string mint_api_key(Db& db, std::int64_t userId) {
    std::string key = "wsp_" + random_hex(24);
    db.run("INSERT INTO api_keys (key_hash, user_id, created_at) VALUES (?1, ?2, ?3)", sha256_hex(key),
           userId, iso_from_ms(now_ms()));
    return key;
}

// `c` is where the columns of kStageLogColumns begin in the row, and the offsets 0 to 5 follow
// that list, so the two must change together. With c = 0 the client id is column 1. The three
// nullable columns become JSON null.
wisp::Json stage_log_json(const Stmt& row, int c) {
    auto nullable = [&](int column) {
        return row.is_null(column) ? wisp::Json(nullptr) : wisp::Json(row.text(column));
    };
    return wisp::Json{
        {"id", row.text(c)},         {"clientLogId", nullable(c + 1)}, {"rawText", row.text(c + 2)},
        {"source", nullable(c + 3)}, {"githubPrUrl", nullable(c + 4)}, {"createdAt", row.text(c + 5)}};
}

} // namespace standin
