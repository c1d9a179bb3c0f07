#pragma once

#include "common/commands.h"
#include "common/json.h"
#include "common/records.h"
#include "common/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wisp::bridge {
class Dispatcher;
}

namespace wisp::client {

// The records as the core answers them are the bridge's own (common/records.h); the client reads
// them with read_record() and writes them with Json(record).
using wisp::LocalCommit;
using wisp::LocalEntry;
using wisp::LocalProof;
using wisp::NewCommit;
using wisp::NewProof;
using wisp::OutboxItem;
using wisp::OverlayCaptureResult;
using wisp::PendingLog;
using wisp::RemoteEntry;
using wisp::StoredCredentials;

// A stored copy of the credentials (the data cache's), read back.
inline Result<StoredCredentials> credentials_from_json(const Json& j) {
    return read_record<StoredCredentials>(j);
}

// Typed calls of the core's commands through the command bridge, made on behalf of one window
// (its label travels with every request). Each answers the value or the command's error text
// (the bridge's own rejection text for a bad call). Commands run synchronously, so do these.
class CoreApi {
public:
    CoreApi(bridge::Dispatcher& dispatcher, std::string window);

    const std::string& window() const { return m_window; }

    // Queue.
    Result<OverlayCaptureResult> stage_micro_log(const std::string& client_log_id,
                                                 const std::string& raw_text,
                                                 const std::optional<std::string>& github_pr_url);
    Result<std::vector<LocalEntry>> queue_list_staged();
    // The same list as the core answers it, a JSON array of LocalEntry, for keeping as it is.
    Result<Json> queue_list_staged_json();
    // How many entries queue_list_staged lists.
    Result<std::int64_t> queue_count_staged();
    Result<std::vector<PendingLog>> queue_list_pending(std::int64_t limit);
    Result<std::int64_t> queue_pending_count();
    Status queue_edit(const std::string& client_log_id, const std::string& raw_text,
                      const std::optional<std::string>& github_pr_url);
    Status queue_delete(const std::string& client_log_id);
    Result<std::int64_t> queue_mark_synced(const std::vector<std::string>& client_log_ids);
    Result<std::optional<std::string>> queue_server_id(const std::string& client_log_id);
    Status queue_set_server_id(const std::string& client_log_id, const std::string& server_id);
    // Many (client log id, server id) pairs in one command and one transaction.
    Status queue_set_server_ids(const std::vector<std::pair<std::string, std::string>>& pairs);
    Status queue_reconcile(std::vector<RemoteEntry> remote);

    // Outbox.
    Result<std::vector<OutboxItem>> outbox_list();
    Status outbox_done(std::int64_t id);
    Status outbox_fail(std::int64_t id, const std::string& error);

    // Commits.
    Result<LocalCommit> commit_create_local(const NewCommit& commit, const std::vector<NewProof>& proofs);
    Result<std::vector<LocalCommit>> commit_list_pending();
    Result<std::vector<LocalCommit>> commit_recent(std::int64_t limit);
    Status commit_mark_synced(const std::string& id, const std::string& short_hash);
    Status commit_mark_failed(const std::string& id, const std::string& error);
    Status commit_set_proof_artifact(const std::string& proof_id, const std::string& artifact_id);

    // Settings and the cache table (values are texts; the cache holds JSON text).
    Result<std::optional<std::string>> settings_get(const std::string& key);
    Status settings_set(const std::string& key, const std::string& value);
    Result<std::optional<std::string>> cache_get(const std::string& key);
    Status cache_set(const std::string& key, const std::string& json);

    // Keychain.
    Result<std::optional<StoredCredentials>> credentials_load();
    Status credentials_save(const StoredCredentials& credentials);
    Status credentials_clear();

    // Proof files. `file_name` is the file's own name (percent-encoded here for the header);
    // `unique` a token such as the proof's id. Answers the stored copy's path.
    Result<std::string> proof_file_store(const std::string& bytes, const std::string& file_name,
                                         const std::string& unique);
    Result<std::string> proof_file_read(const std::string& path); // the raw bytes
    Status proof_file_remove(const std::string& path);

    // Shortcuts and windows (the shell's commands; answers as JSON: `Status` is
    // {quick, main, error}).
    Result<Json> shortcuts_get();
    Result<Json> shortcuts_apply(const std::string& quick, const std::string& main);
    Status shortcuts_pause(bool paused);
    Status window_show(const std::string& label);
    Status window_hide();

    // Any command by its descriptor (common/commands.h), answering its value as the descriptor
    // types it.
    template <typename A, typename R> Result<R> call(const Command<A, R>& command, A args = {}) {
        auto value = invoke(command, std::move(args));
        if (!value)
            return value.take_error();
        return read_answer<R>(std::move(value).value(), command.name);
    }
    // The same, answering the JSON value as it came, for a caller that reads it its own way.
    template <typename A, typename R> Result<Json> invoke(const Command<A, R>& command, A args = {}) {
        return invoke(command.name, records::moved_json(std::move(args)));
    }

    // Any command by name, answering its JSON value.
    Result<Json> invoke(const std::string& command, Json args = Json::object());

private:
    bridge::Dispatcher& m_dispatcher;
    std::string m_window;
};

} // namespace wisp::client
