#include "client/core_api.h"

#include "bridge/dispatcher.h"
#include "client/server/uri_encoding.h"
#include "platform/http.h"

#include <QCoreApplication>

#include <utility>

namespace wisp::client {

namespace {

Result<std::optional<std::string>> optional_text(Result<Json> r, const std::string& command) {
    if (!r)
        return r.take_error();
    if (r->is_null())
        return std::optional<std::string>{};
    if (!r->is_string())
        return fail("Unexpected answer to " + command + ".");
    return std::optional<std::string>{r->get<std::string>()};
}

Result<std::int64_t> integer_answer(Result<Json> r, const std::string& command) {
    if (!r)
        return r.take_error();
    if (!r->is_number_integer())
        return fail("Unexpected answer to " + command + ".");
    return r->get<std::int64_t>();
}

} // namespace

// ---- the facade ----

CoreApi::CoreApi(bridge::Dispatcher& dispatcher, std::string window)
    : m_dispatcher(dispatcher), m_window(std::move(window)) {}

Result<Json> CoreApi::invoke(const std::string& command, Json args) {
    bridge::Request request;
    request.command = command;
    request.args = std::move(args);
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (response.kind() == bridge::Response::Kind::Bytes)
        return Json(response.text());
    return std::move(response).take_json();
}

Status CoreApi::invoke_status(const std::string& command, Json args) {
    auto r = invoke(command, std::move(args));
    if (!r)
        return r.take_error();
    return {};
}

Result<OverlayCaptureResult> CoreApi::stage_micro_log(const std::string& client_log_id,
                                                      const std::string& raw_text,
                                                      const std::optional<std::string>& github_pr_url) {
    auto r = invoke("stage_micro_log", Json{{"clientLogId", client_log_id},
                                            {"rawText", raw_text},
                                            {"githubPrUrl", records::value_json(github_pr_url)}});
    if (!r)
        return r.take_error();
    return read_record<OverlayCaptureResult>(*r);
}

Result<std::vector<LocalEntry>> CoreApi::queue_list_staged() {
    auto r = queue_list_staged_json();
    if (!r)
        return r.take_error();
    return read_records<LocalEntry>(*r);
}

Result<Json> CoreApi::queue_list_staged_json() {
    return invoke("queue_list_staged");
}

Result<std::vector<PendingLog>> CoreApi::queue_list_pending(std::int64_t limit) {
    auto r = invoke("queue_list_pending", Json{{"limit", limit}});
    if (!r)
        return r.take_error();
    return read_records<PendingLog>(*r);
}

Result<std::int64_t> CoreApi::queue_pending_count() {
    return integer_answer(invoke("queue_pending_count"), "queue_pending_count");
}

Status CoreApi::queue_edit(const std::string& client_log_id, const std::string& raw_text,
                           const std::optional<std::string>& github_pr_url) {
    return invoke_status("queue_edit", Json{{"clientLogId", client_log_id},
                                            {"rawText", raw_text},
                                            {"githubPrUrl", records::value_json(github_pr_url)}});
}

Status CoreApi::queue_delete(const std::string& client_log_id) {
    return invoke_status("queue_delete", Json{{"clientLogId", client_log_id}});
}

Result<std::int64_t> CoreApi::queue_mark_synced(const std::vector<std::string>& client_log_ids) {
    return integer_answer(invoke("queue_mark_synced", Json{{"clientLogIds", client_log_ids}}),
                          "queue_mark_synced");
}

Result<std::optional<std::string>> CoreApi::queue_server_id(const std::string& client_log_id) {
    return optional_text(invoke("queue_server_id", Json{{"clientLogId", client_log_id}}), "queue_server_id");
}

Status CoreApi::queue_set_server_ids(const std::vector<std::pair<std::string, std::string>>& pairs) {
    Json list = Json::array();
    for (const auto& [client_log_id, server_id] : pairs) {
        Json pair = Json::object();
        pair["clientLogId"] = client_log_id;
        pair["serverId"] = server_id;
        list.push_back(std::move(pair));
    }
    Json args = Json::object();
    args["pairs"] = std::move(list);
    return invoke_status("queue_set_server_ids", std::move(args));
}

Status CoreApi::queue_set_server_id(const std::string& client_log_id, const std::string& server_id) {
    return invoke_status("queue_set_server_id",
                         Json{{"clientLogId", client_log_id}, {"serverId", server_id}});
}

Status CoreApi::queue_reconcile(std::vector<RemoteEntry> remote) {
    // Thousands of entries after a large backlog: their texts are moved into the arguments.
    return invoke_status("queue_reconcile", Json{{"remote", records::moved_json(std::move(remote))}});
}

Result<std::vector<OutboxItem>> CoreApi::outbox_list() {
    auto r = invoke("outbox_list");
    if (!r)
        return r.take_error();
    return read_records<OutboxItem>(*r);
}

Status CoreApi::outbox_done(std::int64_t id) {
    return invoke_status("outbox_done", Json{{"id", id}});
}

Status CoreApi::outbox_fail(std::int64_t id, const std::string& error) {
    return invoke_status("outbox_fail", Json{{"id", id}, {"error", error}});
}

Result<LocalCommit> CoreApi::commit_create_local(const NewCommit& commit,
                                                 const std::vector<NewProof>& proofs) {
    Json list = Json::array();
    for (const auto& p : proofs)
        list.push_back(p);
    auto r = invoke("commit_create_local", Json{{"commit", commit}, {"proofs", std::move(list)}});
    if (!r)
        return r.take_error();
    return read_record<LocalCommit>(*r);
}

Result<std::vector<LocalCommit>> CoreApi::commit_list_pending() {
    auto r = invoke("commit_list_pending");
    if (!r)
        return r.take_error();
    return read_records<LocalCommit>(*r);
}

Result<std::vector<LocalCommit>> CoreApi::commit_recent(std::int64_t limit) {
    auto r = invoke("commit_recent", Json{{"limit", limit}});
    if (!r)
        return r.take_error();
    return read_records<LocalCommit>(*r);
}

Status CoreApi::commit_mark_synced(const std::string& id, const std::string& short_hash) {
    return invoke_status("commit_mark_synced", Json{{"id", id}, {"shortHash", short_hash}});
}

Status CoreApi::commit_mark_failed(const std::string& id, const std::string& error) {
    return invoke_status("commit_mark_failed", Json{{"id", id}, {"error", error}});
}

Status CoreApi::commit_set_proof_artifact(const std::string& proof_id, const std::string& artifact_id) {
    return invoke_status("commit_set_proof_artifact",
                         Json{{"proofId", proof_id}, {"artifactId", artifact_id}});
}

Result<std::optional<std::string>> CoreApi::settings_get(const std::string& key) {
    return optional_text(invoke("settings_get", Json{{"key", key}}), "settings_get");
}

Status CoreApi::settings_set(const std::string& key, const std::string& value) {
    return invoke_status("settings_set", Json{{"key", key}, {"value", value}});
}

Result<std::optional<std::string>> CoreApi::cache_get(const std::string& key) {
    return optional_text(invoke("cache_get", Json{{"key", key}}), "cache_get");
}

Status CoreApi::cache_set(const std::string& key, const std::string& json) {
    return invoke_status("cache_set", Json{{"key", key}, {"json", json}});
}

Result<std::optional<StoredCredentials>> CoreApi::credentials_load() {
    auto r = invoke("credentials_load");
    if (!r)
        return r.take_error();
    if (r->is_null())
        return std::optional<StoredCredentials>{};
    auto c = read_record<StoredCredentials>(*r);
    if (!c)
        return c.take_error();
    // The server the user signed in to is the team's own: the process's HTTP facility admits it
    // (https only, loopback http), so every call with these credentials may reach it. Without an
    // application object no call is made, and nothing is admitted.
    if (QCoreApplication::instance())
        (void)http::facility().admit_server(QUrl(QString::fromStdString(c->api_url)));
    return std::optional<StoredCredentials>{std::move(c).value()};
}

Status CoreApi::credentials_save(const StoredCredentials& credentials) {
    return invoke_status("credentials_save", Json{{"credentials", credentials}});
}

Status CoreApi::credentials_clear() {
    return invoke_status("credentials_clear", Json::object());
}

Result<std::string> CoreApi::proof_file_store(const std::string& bytes, const std::string& file_name,
                                              const std::string& unique) {
    bridge::Request request;
    request.command = "proof_file_store";
    request.body = bytes;
    request.headers["x-file-name"] = encode_uri_component(file_name);
    request.headers["x-unique"] = unique;
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (!response.json().is_string())
        return fail("Unexpected answer to proof_file_store.");
    return response.json().get<std::string>();
}

Result<std::string> CoreApi::proof_file_read(const std::string& path) {
    bridge::Request request;
    request.command = "proof_file_read";
    request.args = Json{{"path", path}};
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (response.kind() != bridge::Response::Kind::Bytes)
        return fail("Unexpected answer to proof_file_read.");
    return response.text();
}

Status CoreApi::proof_file_remove(const std::string& path) {
    return invoke_status("proof_file_remove", Json{{"path", path}});
}

Result<Json> CoreApi::shortcuts_get() {
    return invoke("shortcuts_get");
}

Result<Json> CoreApi::shortcuts_apply(const std::string& quick, const std::string& main) {
    return invoke("shortcuts_apply", Json{{"quick", quick}, {"main", main}});
}

Status CoreApi::shortcuts_pause(bool paused) {
    return invoke_status("shortcuts_pause", Json{{"paused", paused}});
}

Status CoreApi::window_show(const std::string& label) {
    return invoke_status("window_show", Json{{"label", label}});
}

Status CoreApi::window_hide() {
    return invoke_status("window_hide", Json::object());
}

} // namespace wisp::client
