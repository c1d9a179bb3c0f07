#pragma once

#include "common/json.h"
#include "common/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wisp::http {
class CancelToken;
class Facility;
} // namespace wisp::http

namespace wisp::client {

// One server endpoint: its group and key (the names the rest of the client uses), method and
// path template (":slug", ":id" are placeholders).
struct Endpoint {
    std::string_view group;
    std::string_view key;
    std::string_view method;
    std::string_view path;
};

namespace endpoints {
inline constexpr Endpoint kMe{"auth", "me", "GET", "/v1/auth/me"};
inline constexpr Endpoint kFirms{"auth", "firms", "GET", "/v1/auth/firms"};
inline constexpr Endpoint kActiveFirm{"auth", "activeFirm", "PUT", "/v1/auth/active-firm"};
inline constexpr Endpoint kCliDeviceStart{"auth", "cliDeviceStart", "POST", "/v1/auth/cli/start"};
inline constexpr Endpoint kCliDevicePoll{"auth", "cliDevicePoll", "POST", "/v1/auth/cli/poll"};
inline constexpr Endpoint kProjectsMine{"projects", "mine", "GET", "/v1/firms/:slug/projects"};
inline constexpr Endpoint kProjectsActive{"projects", "active", "PUT", "/v1/firms/:slug/projects/active"};
inline constexpr Endpoint kStageList{"stage", "list", "GET", "/v1/firms/:slug/stage"};
inline constexpr Endpoint kStageBatchSync{"stage", "batchSync", "POST", "/v1/firms/:slug/stage/batch"};
inline constexpr Endpoint kStageUpdate{"stage", "update", "PATCH", "/v1/firms/:slug/stage/:id"};
inline constexpr Endpoint kStageDelete{"stage", "delete", "DELETE", "/v1/firms/:slug/stage/:id"};
inline constexpr Endpoint kCommitsCreate{"commits", "create", "POST", "/v1/firms/:slug/commits"};
inline constexpr Endpoint kArtifactsUpload{"artifacts", "upload", "POST", "/v1/firms/:slug/artifacts"};
inline constexpr Endpoint kGithubRepos{"connections", "githubRepos", "GET",
                                       "/v1/auth/connections/github/repos"};
inline constexpr Endpoint kGithubPullRequests{"connections", "githubPullRequests", "GET",
                                              "/v1/auth/connections/github/pull-requests"};
inline constexpr Endpoint kGithubCommits{"connections", "githubCommits", "GET",
                                         "/v1/auth/connections/github/commits"};

// The web app's one path template.
inline constexpr std::string_view kWebSettings = "/:slug/settings";
} // namespace endpoints

// The whole table, for lookups by group and key.
const std::array<Endpoint, 16>& endpoint_table();
const Endpoint* find_endpoint(std::string_view group, std::string_view key);

using PathParams = std::vector<std::pair<std::string, std::string>>;

// For each parameter in order, replaces the first ":<name>" by the value in URI-component
// encoding; a parameter without a placeholder is ignored.
std::string fill_path(std::string_view path_template, const PathParams& params);

// The parameters of a path under one workspace: {"slug", slug}.
PathParams slug_param(const std::string& slug);
// Appends "?<name>=" and the value in URI-component encoding ("?filename=", "?repo=").
std::string with_query(std::string path, std::string_view name, std::string_view value);

// The two build-time addresses (no trailing slash); empty at build time means the local stand-in
// server at http://127.0.0.1:<stand-in port>.
std::string default_api_url();
std::string web_app_url();
// The web app's connections settings for the active firm, or the web-app address alone when no
// active firm slug is known.
std::string connections_settings_link(const std::optional<std::string>& active_firm_slug);

// Options of one API call.
struct CallOptions {
    std::string method = "GET";
    std::optional<Json> body;         // sent as compact JSON with Content-Type application/json
    std::optional<std::string> bytes; // raw body with Content-Type application/octet-stream
    std::optional<std::string> api_key;
    std::shared_ptr<http::CancelToken> cancel;
    // Sent as "Idempotency-Key": the same on every attempt of one change, so that a server that
    // knows the header answers a repeat with its first answer instead of applying it twice.
    std::optional<std::string> idempotency_key{};
};

// The one road from the UI layer to the server: base address + path through the HTTP facility.
// Yields the parsed JSON of a 2xx answer; an API error for any other status (the body is not
// read); the parser's error as a message for an empty or non-JSON 2xx body; the facility's
// transport error for a transport failure (refused address, no connection, certificate, time-out,
// an answer cut short) and its bare text for a cancelled call. No retries.
class ApiClient {
public:
    // Uses the process's HTTP facility.
    ApiClient();
    explicit ApiClient(http::Facility& facility);

    QCoro::Task<Result<Json>> call(std::string base, std::string path, CallOptions options = {});
    // Admits the team's own server (https, or loopback http) to the facility's allow-list: the
    // server a user signs in to, or that stored credentials name.
    Status admit_server(const std::string& base);
    // The same with the endpoint's method; `params` fill its path, `query` (name, value) is
    // appended after filling.
    QCoro::Task<Result<Json>> call(std::string base, Endpoint endpoint, PathParams params,
                                   CallOptions options = {},
                                   std::optional<std::pair<std::string, std::string>> query = {});

    // The same calls, answering the 2xx body unparsed, for the answers read without a JSON tree.
    QCoro::Task<Result<QByteArray>> answer_body(std::string base, std::string path, CallOptions options = {});
    QCoro::Task<Result<QByteArray>>
    answer_body(std::string base, Endpoint endpoint, PathParams params, CallOptions options = {},
                std::optional<std::pair<std::string, std::string>> query = {});

    // Calls not yet answered (a test waits for none before taking its world down).
    int in_flight() const { return *m_in_flight; }

private:
    http::Facility* m_facility;
    // Shared with the calls themselves, so that a call answered after the client is gone
    // counts down its own copy instead of freed memory.
    std::shared_ptr<int> m_in_flight = std::make_shared<int>(0);
};

} // namespace wisp::client
