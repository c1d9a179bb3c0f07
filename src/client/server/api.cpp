/*
 * Builds server addresses and sends the client's calls to them through the HTTP facility. An
 * endpoint call has fill_path put the parameters into its path template and with_query add any
 * query, then joins the plain-path form of answer_body, where the request is assembled, sent and
 * judged by its status. Both forms of call wrap answer_body and parse what it yields. The calls of
 * one client share a counter, raised on entry and lowered however the call ends.
 */
#include "client/server/api.h"

#include "client/server/sync_answers.h"
#include "client/server/uri_encoding.h"
#include "platform/http.h"

#include <QScopeGuard>

#include <algorithm>

namespace wisp::client {

namespace {

// The size is written out here, in endpoint_table and in the header; were it larger than the list,
// the leftover slots would be blank endpoints that still compile.
constexpr std::array<Endpoint, 16> kTable = {
    endpoints::kMe,
    endpoints::kFirms,
    endpoints::kActiveFirm,
    endpoints::kCliDeviceStart,
    endpoints::kCliDevicePoll,
    endpoints::kProjectsMine,
    endpoints::kProjectsActive,
    endpoints::kStageList,
    endpoints::kStageBatchSync,
    endpoints::kStageUpdate,
    endpoints::kStageDelete,
    endpoints::kCommitsCreate,
    endpoints::kArtifactsUpload,
    endpoints::kGithubRepos,
    endpoints::kGithubPullRequests,
    endpoints::kGithubCommits,
};

std::string address_or_standin(const char* configured) {
    std::string address = configured;
    if (address.empty()) {
        address = "http://127.0.0.1:";
        address += WISP_STANDIN_PORT;
    }
    // Endpoint paths start with a slash, so one left here would be doubled when they are joined.
    // The empty check comes first because back() on an empty string is undefined.
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

} // namespace

const std::array<Endpoint, 16>& endpoint_table() {
    return kTable;
}

// Compares both names exactly, case included. The pointer leads into the static table, so it stays
// valid and is not the caller's to free; null means no such pair.
const Endpoint* find_endpoint(std::string_view group, std::string_view key) {
    auto it = std::find_if(kTable.begin(), kTable.end(),
                           [&](const Endpoint& e) { return e.group == group && e.key == key; });
    return it == kTable.end() ? nullptr : &*it;
}

PathParams slug_param(const std::string& slug) {
    return PathParams{{"slug", slug}};
}

// With slug "acme" and id "42", "/v1/firms/:slug/stage/:id" becomes "/v1/firms/acme/stage/42".
std::string fill_path(std::string_view path_template, const PathParams& params) {
    std::string path(path_template);
    for (const auto& [name, value] : params) {
        const std::string placeholder = ":" + name;
        const auto at = path.find(placeholder);
        if (at == std::string::npos)
            continue;
        // Encoding turns a slash in a value into %2F, so it cannot add a path segment, and a colon
        // into %3A, so a later pass cannot take it for a placeholder.
        path.replace(at, placeholder.size(), encode_uri_component(value));
    }
    return path;
}

// Writes its own "?", so the path must not have a query yet; the name goes in unencoded.
std::string with_query(std::string path, std::string_view name, std::string_view value) {
    path += '?';
    path += name;
    path += '=';
    path += encode_uri_component(value);
    return path;
}

std::string default_api_url() {
    return address_or_standin(WISP_DEFAULT_API_URL);
}

std::string web_app_url() {
    return address_or_standin(WISP_WEB_APP_URL);
}

std::string connections_settings_link(const std::optional<std::string>& active_firm_slug) {
    if (!active_firm_slug)
        return web_app_url();
    return web_app_url() + fill_path(endpoints::kWebSettings, {{"slug", *active_firm_slug}}) +
           "?tab=connections";
}

ApiClient::ApiClient() : m_facility(nullptr) {}

ApiClient::ApiClient(http::Facility& facility) : m_facility(&facility) {}

Status ApiClient::admit_server(const std::string& base) {
    http::Facility& facility = m_facility ? *m_facility : http::facility();
    return facility.admit_server(QUrl(QString::fromStdString(base)));
}

QCoro::Task<Result<QByteArray>> ApiClient::answer_body(std::string base, std::string path,
                                                       CallOptions options) {
    ++*m_in_flight;
    const auto answered = qScopeGuard([counter = m_in_flight] { --*counter; });
    http::Request request;
    request.method = QByteArray::fromStdString(options.method);
    request.url = QUrl(QString::fromStdString(base + path));
    // Raw bytes win when both are set; with neither, the request has no Content-Type and an empty
    // body.
    if (options.bytes) {
        request.headers.append(http::Header("Content-Type", "application/octet-stream"));
        request.body = QByteArray::fromStdString(*options.bytes);
    } else if (options.body) {
        request.headers.append(http::Header("Content-Type", "application/json"));
        request.body = QByteArray::fromStdString(options.body->dump());
    }
    if (options.api_key)
        request.headers.append(
            http::Header("Authorization", QByteArray::fromStdString("Bearer " + *options.api_key)));
    if (options.idempotency_key)
        request.headers.append(
            http::Header("Idempotency-Key", QByteArray::fromStdString(*options.idempotency_key)));

    http::Facility& facility = m_facility ? *m_facility : http::facility();
    // What is needed from the client is read before this wait; after it only the coroutine's own
    // copies are used, so the client may be destroyed meanwhile.
    auto reply = co_await facility.send(std::move(request), std::move(options.cancel));
    if (!reply)
        co_return reply.failure();
    if (reply->status < 200 || reply->status > 299)
        co_return Error::api(reply->status, path);
    co_return std::move(reply->body);
}

QCoro::Task<Result<QByteArray>>
ApiClient::answer_body(std::string base, Endpoint endpoint, PathParams params, CallOptions options,
                       std::optional<std::pair<std::string, std::string>> query) {
    std::string path = fill_path(endpoint.path, params);
    if (query)
        path = with_query(std::move(path), query->first, query->second);
    // Replaces whatever method the options carried: the endpoint decides.
    options.method = std::string(endpoint.method);
    co_return co_await answer_body(std::move(base), std::move(path), std::move(options));
}

QCoro::Task<Result<Json>> ApiClient::call(std::string base, std::string path, CallOptions options) {
    auto body = co_await answer_body(std::move(base), std::move(path), std::move(options));
    if (!body)
        co_return body.failure();
    co_return parse_answer(*body);
}

QCoro::Task<Result<Json>> ApiClient::call(std::string base, Endpoint endpoint, PathParams params,
                                          CallOptions options,
                                          std::optional<std::pair<std::string, std::string>> query) {
    auto body = co_await answer_body(std::move(base), endpoint, std::move(params), std::move(options),
                                     std::move(query));
    if (!body)
        co_return body.failure();
    co_return parse_answer(*body);
}

} // namespace wisp::client
