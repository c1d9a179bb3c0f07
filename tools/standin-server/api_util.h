#pragma once

#include "app.h"
#include "common/json.h"
#include "common/result.h"

#include <optional>
#include <string>
#include <vector>

namespace standin {

Response json_response(int status, const wisp::Json& body);
Response error_response(int status, const std::string& message);
inline Response ok(const wisp::Json& body) {
    return json_response(200, body);
}

// The request body as a JSON object; a message for a 400 answer otherwise.
wisp::Result<wisp::Json> object_body(const Request& req);

// Reads an optional text field: absent or null gives nullopt; another type is an error.
wisp::Result<std::optional<std::string>> optional_text(const wisp::Json& object, const char* key);

// Percent-decoding of a URL component; "+" becomes a space when `plusIsSpace`.
std::string url_decode(const std::string& text, bool plusIsSpace);
// Splits "a=1&b=2" into decoded pairs.
std::multimap<std::string, std::string> parse_query(const std::string& query);

std::string html_escape(const std::string& text);

struct Firm {
    std::int64_t id = 0;
    std::string slug;
    std::string name;
    bool isPersonal = false;
};

std::optional<Firm> firm_by_slug(Db& db, const std::string& slug);
// The firm of ctx.params[0] when the signed-in user is a member; else fills `error` (404 or 403).
std::optional<Firm> member_firm(Context& ctx, Response& error);
std::optional<User> user_by_id(Db& db, std::int64_t id);
std::optional<User> user_by_handle(Db& db, const std::string& handle);

// prefix + 16 random hex digits, retried until `existsSql` (one parameter) finds no row.
std::string unique_id(Db& db, const char* prefix, const char* existsSql);
inline constexpr const char* kStageLogExists = "SELECT 1 FROM stage_logs WHERE sid = ?1";

// Makes and stores a fresh API key for the user and returns its only clear copy.
std::string mint_api_key(Db& db, std::int64_t userId);

// Route tables of the server's parts.
void add_auth_routes(std::vector<Route>& routes);
void add_stage_routes(std::vector<Route>& routes);
void add_github_routes(std::vector<Route>& routes);
void add_page_routes(std::vector<Route>& routes);
void add_admin_routes(std::vector<Route>& routes);

// Log entries and commits in their answer forms, shared by the API and the admin state.
wisp::Json stage_log_json(const Stmt& row, int firstColumn);
inline constexpr const char* kStageLogColumns =
    "sid, client_log_id, raw_text, source, github_pr_url, created_at";

} // namespace standin

namespace standin {

// "abcd efgh", "ABCD-EFGH" and "abcdefgh" all name the code "ABCD-EFGH".
std::string normalize_user_code(const std::string& text);

// Approves ("approve", for `userId`), denies ("deny") or expires ("expire") a device code that
// is still pending. The message of a failure suits the verification page.
wisp::Status decide_device(Db& db, const std::string& userCode, const std::string& decision,
                           std::optional<std::int64_t> userId);

} // namespace standin
