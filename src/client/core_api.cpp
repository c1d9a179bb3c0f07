/*
 * Carries a window's commands to the core: arguments become a bridge request, the dispatcher runs
 * it before returning, and the response becomes a value or an error text. The typed methods mostly
 * hand a command descriptor and its arguments to call(), which turns them into JSON, passes
 * through invoke() and reads the answer as the descriptor's type. The two proof file methods that
 * move raw bytes build their requests themselves. The state shared by all this is a reference to
 * the dispatcher, which must outlive the object, and the window label put on each request.
 */
#include "client/core_api.h"

#include "bridge/dispatcher.h"
#include "client/server/uri_encoding.h"
#include "platform/http.h"

#include <QCoreApplication>

#include <utility>

namespace wisp::client {

using namespace commands;

// ---- the facade ----

CoreApi::CoreApi(bridge::Dispatcher& dispatcher, std::string window)
    : m_dispatcher(dispatcher), m_window(std::move(window)) {}

// Where the typed calls meet: an error response becomes a failure with the response's text, so
// callers see the core's wording unchanged. A Bytes response is wrapped as a JSON string, which
// means a caller can't tell it from a real JSON string afterwards.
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
    // Moves the JSON out of the response, so that a long list isn't copied; the response must not
    // be read after this.
    return std::move(response).take_json();
}

// The braces fill the command's argument record by position. The id and the text are both strings,
// so swapping them would still compile; the same goes for the other calls here that take several
// strings.
Result<OverlayCaptureResult> CoreApi::stage_micro_log(const std::string& client_log_id,
                                                      const std::string& raw_text,
                                                      const std::optional<std::string>& github_pr_url) {
    return call(kStageMicroLog, {client_log_id, raw_text, github_pr_url});
}

Result<std::vector<LocalEntry>> CoreApi::queue_list_staged() {
    return call(kQueueListStaged);
}

// Passes just the command's name, which picks the untyped invoke() with an empty argument object.
// The typed reading in call() is skipped and the array comes back as it was answered.
Result<Json> CoreApi::queue_list_staged_json() {
    return invoke(kQueueListStaged.name);
}

Result<std::int64_t> CoreApi::queue_count_staged() {
    return call(kQueueCountStaged);
}

Result<std::vector<PendingLog>> CoreApi::queue_list_pending(std::int64_t limit) {
    return call(kQueueListPending, {{limit}});
}

Result<std::int64_t> CoreApi::queue_pending_count() {
    return call(kQueuePendingCount);
}

Status CoreApi::queue_edit(const std::string& client_log_id, const std::string& raw_text,
                           const std::optional<std::string>& github_pr_url) {
    return call(kQueueEdit, {client_log_id, raw_text, github_pr_url});
}

Status CoreApi::queue_delete(const std::string& client_log_id) {
    return call(kQueueDelete, {client_log_id});
}

Result<std::int64_t> CoreApi::queue_mark_synced(const std::vector<std::string>& client_log_ids) {
    return call(kQueueMarkSynced, {client_log_ids});
}

// "No id" has two forms: a failed result when the command failed, and a successful one holding
// nullopt when it answered without a value. Check both before using the id; settings_get() and
// cache_get() answer the same way.
Result<std::optional<std::string>> CoreApi::queue_server_id(const std::string& client_log_id) {
    return call(kQueueServerId, {client_log_id});
}

// Rebuilds the pairs as the command's own record, so one dispatch covers them all. An empty list
// is dispatched too.
Status CoreApi::queue_set_server_ids(const std::vector<std::pair<std::string, std::string>>& pairs) {
    ServerIdPairs args;
    args.pairs.reserve(pairs.size());
    for (const auto& [client_log_id, server_id] : pairs)
        args.pairs.push_back({client_log_id, server_id});
    return call(kQueueSetServerIds, std::move(args));
}

Status CoreApi::queue_set_server_id(const std::string& client_log_id, const std::string& server_id) {
    return call(kQueueSetServerId, {client_log_id, server_id});
}

// Taken by value: a caller that moves its list in avoids a copy, while one that passes a named
// list keeps its own.
Status CoreApi::queue_reconcile(std::vector<RemoteEntry> remote) {
    // Thousands of entries after a large backlog: their texts are moved into the arguments.
    return call(kQueueReconcile, {std::move(remote)});
}

Result<std::vector<OutboxItem>> CoreApi::outbox_list() {
    return call(kOutboxList);
}

Status CoreApi::outbox_done(std::int64_t id) {
    return call(kOutboxDone, {id});
}

Status CoreApi::outbox_fail(std::int64_t id, const std::string& error) {
    return call(kOutboxFail, {id, error});
}

// Commit and proofs are copied into the arguments, so the caller still has both if the command
// fails.
Result<LocalCommit> CoreApi::commit_create_local(const NewCommit& commit,
                                                 const std::vector<NewProof>& proofs) {
    return call(kCommitCreateLocal, {commit, proofs});
}

Result<std::vector<LocalCommit>> CoreApi::commit_list_pending() {
    return call(kCommitListPending);
}

Result<std::vector<LocalCommit>> CoreApi::commit_recent(std::int64_t limit) {
    return call(kCommitRecent, {{limit}});
}

Status CoreApi::commit_mark_synced(const std::string& id, const std::string& short_hash) {
    return call(kCommitMarkSynced, {id, short_hash});
}

Status CoreApi::commit_mark_failed(const std::string& id, const std::string& error) {
    return call(kCommitMarkFailed, {id, error});
}

Status CoreApi::commit_set_proof_artifact(const std::string& proof_id, const std::string& artifact_id) {
    return call(kCommitSetProofArtifact, {proof_id, artifact_id});
}

Result<std::optional<std::string>> CoreApi::settings_get(const std::string& key) {
    return call(kSettingsGet, {key});
}

Status CoreApi::settings_set(const std::string& key, const std::string& value) {
    return call(kSettingsSet, {key, value});
}

Result<std::optional<std::string>> CoreApi::cache_get(const std::string& key) {
    return call(kCacheGet, {key});
}

Status CoreApi::cache_set(const std::string& key, const std::string& json) {
    return call(kCacheSet, {key, json});
}

// A failure and an absent entry are returned as they came, before the url is touched, since
// reading it needs both the result and the optional to hold something. The admission's own answer
// is discarded: the credentials are returned whatever it says.
Result<std::optional<StoredCredentials>> CoreApi::credentials_load() {
    auto c = call(kCredentialsLoad);
    if (!c || !c->has_value())
        return c;
    // The server the user signed in to is the team's own: the process's HTTP facility admits it
    // (https only, loopback http), so every call with these credentials may reach it. Without an
    // application object no call is made, and nothing is admitted.
    if (QCoreApplication::instance())
        (void)http::facility().admit_server(QUrl(QString::fromStdString((*c)->api_url)));
    return c;
}

Status CoreApi::credentials_save(const StoredCredentials& credentials) {
    return call(kCredentialsSave, {credentials});
}

Status CoreApi::credentials_clear() {
    return call(kCredentialsClear);
}

// The file's bytes take up the request body, so its name and token travel as headers. The name is
// percent-encoded because it may hold characters a header can't carry: "my plan.pdf" goes as
// "my%20plan.pdf". `unique` is sent as given and so must already be fit for a header.
Result<std::string> CoreApi::proof_file_store(const std::string& bytes, const std::string& file_name,
                                              const std::string& unique) {
    bridge::Request request;
    request.command = kProofFileStore.name;
    request.body = bytes;
    request.headers["x-file-name"] = encode_uri_component(file_name);
    request.headers["x-unique"] = unique;
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    // Checks the type before the path is extracted, so an answer of another shape becomes an error
    // text.
    if (!response.json().is_string())
        return fail(std::string("Unexpected answer to ") + kProofFileStore.name + ".");
    return response.json().get<std::string>();
}

// Doesn't go through invoke(), which would make bytes and a JSON string look alike; here an answer
// that isn't Bytes is refused. The request helper gets no window, so the label is set by hand.
Result<std::string> CoreApi::proof_file_read(const std::string& path) {
    bridge::Request request = bridge::request_for(kProofFileRead, {path});
    request.window = m_window;
    auto response = m_dispatcher.dispatch(request);
    if (!response.ok())
        return fail(response.text());
    if (response.kind() != bridge::Response::Kind::Bytes)
        return fail(std::string("Unexpected answer to ") + kProofFileRead.name + ".");
    return response.text();
}

Status CoreApi::proof_file_remove(const std::string& path) {
    return call(kProofFileRemove, {path});
}

Result<Json> CoreApi::shortcuts_get() {
    return call(kShortcutsGet);
}

Result<Json> CoreApi::shortcuts_apply(const std::string& quick, const std::string& main) {
    return call(kShortcutsApply, {quick, main});
}

Status CoreApi::shortcuts_pause(bool paused) {
    return call(kShortcutsPause, {paused});
}

Status CoreApi::window_show(const std::string& label) {
    return call(kWindowShow, {label});
}

// Takes no label, unlike window_show(): the request names just this object's own window.
Status CoreApi::window_hide() {
    return call(kWindowHide);
}

} // namespace wisp::client
