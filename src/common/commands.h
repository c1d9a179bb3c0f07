#pragma once

#include "common/json.h"
#include "common/records.h"
#include "common/result.h"

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

// The core's commands, each declared once: its name, the record of its arguments and the type of
// its answer. The dispatcher registers a command's handler against its descriptor, the client's
// CoreApi and wispctl call through it, so the name and the argument keys (the tables below) are
// written in one place and "find references" on a descriptor lands on every caller and the handler.
//
//     inline constexpr Command<EntryId, void> kQueueDelete{"queue_delete"};
//     dispatcher.on(kQueueDelete, ...handler taking const EntryId&...);   // core
//     core.call(kQueueDelete, {client_log_id});                          // client
namespace wisp {

// A command's descriptor. `Args` is a record (one field table, as every record has); `Answer` is
// what the command answers: void for null, a record, a list of records, a text, a number, or Json
// where the answer has no record of its own.
template <typename A, typename R> struct Command {
    using Args = A;
    using Answer = R;
    const char* name;
};

// ---- the argument records and their JSON keys, in the order the command reads them ----

struct NoArgs {
    bool operator==(const NoArgs&) const = default;
};
constexpr auto record_fields(records::Tag<NoArgs>) {
    return std::tuple{};
}

// An entry's text, as staged or edited.
struct EntryText {
    std::string client_log_id;
    std::string raw_text;
    OptionalText github_pr_url;
};
constexpr auto record_fields(records::Tag<EntryText>) {
    using records::field;
    using R = EntryText;
    return std::tuple{field("clientLogId", &R::client_log_id), field("rawText", &R::raw_text),
                      field("githubPrUrl", &R::github_pr_url)};
}

struct EntryId {
    std::string client_log_id;
};
constexpr auto record_fields(records::Tag<EntryId>) {
    return std::tuple{records::field("clientLogId", &EntryId::client_log_id)};
}

struct EntryIds {
    std::vector<std::string> client_log_ids;
};
constexpr auto record_fields(records::Tag<EntryIds>) {
    return std::tuple{records::field("clientLogIds", &EntryIds::client_log_ids)};
}

struct Limit {
    records::Count limit;
};
constexpr auto record_fields(records::Tag<Limit>) {
    return std::tuple{records::field("limit", &Limit::limit)};
}

// An entry's id on the server.
struct ServerIdPair {
    std::string client_log_id;
    std::string server_id;
};
constexpr auto record_fields(records::Tag<ServerIdPair>) {
    using records::field;
    return std::tuple{field("clientLogId", &ServerIdPair::client_log_id),
                      field("serverId", &ServerIdPair::server_id)};
}

struct ServerIdPairs {
    std::vector<ServerIdPair> pairs;
};
constexpr auto record_fields(records::Tag<ServerIdPairs>) {
    return std::tuple{records::field("pairs", &ServerIdPairs::pairs)};
}

// The server's list of staged entries, to reconcile the queue with.
struct Reconciliation {
    std::vector<RemoteEntry> remote;
};
constexpr auto record_fields(records::Tag<Reconciliation>) {
    return std::tuple{records::field("remote", &Reconciliation::remote)};
}

struct OutboxId {
    std::int64_t id = 0;
};
constexpr auto record_fields(records::Tag<OutboxId>) {
    return std::tuple{records::field("id", &OutboxId::id)};
}

struct OutboxFailure {
    std::int64_t id = 0;
    std::string error;
};
constexpr auto record_fields(records::Tag<OutboxFailure>) {
    using records::field;
    return std::tuple{field("id", &OutboxFailure::id), field("error", &OutboxFailure::error)};
}

struct CommitDraft {
    NewCommit commit;
    std::vector<NewProof> proofs;
};
constexpr auto record_fields(records::Tag<CommitDraft>) {
    using records::field;
    return std::tuple{field("commit", &CommitDraft::commit), field("proofs", &CommitDraft::proofs)};
}

struct CommitSynced {
    std::string id;
    std::string short_hash;
};
constexpr auto record_fields(records::Tag<CommitSynced>) {
    using records::field;
    return std::tuple{field("id", &CommitSynced::id), field("shortHash", &CommitSynced::short_hash)};
}

struct CommitFailure {
    std::string id;
    std::string error;
};
constexpr auto record_fields(records::Tag<CommitFailure>) {
    using records::field;
    return std::tuple{field("id", &CommitFailure::id), field("error", &CommitFailure::error)};
}

struct ProofArtifact {
    std::string proof_id;
    std::string artifact_id;
};
constexpr auto record_fields(records::Tag<ProofArtifact>) {
    using records::field;
    return std::tuple{field("proofId", &ProofArtifact::proof_id),
                      field("artifactId", &ProofArtifact::artifact_id)};
}

// A settings or cache key.
struct Key {
    std::string key;
};
constexpr auto record_fields(records::Tag<Key>) {
    return std::tuple{records::field("key", &Key::key)};
}

struct SettingValue {
    std::string key;
    std::string value;
};
constexpr auto record_fields(records::Tag<SettingValue>) {
    using records::field;
    return std::tuple{field("key", &SettingValue::key), field("value", &SettingValue::value)};
}

// A cache value: JSON text.
struct CacheValue {
    std::string key;
    std::string json;
};
constexpr auto record_fields(records::Tag<CacheValue>) {
    using records::field;
    return std::tuple{field("key", &CacheValue::key), field("json", &CacheValue::json)};
}

// A stored proof file's path.
struct FilePath {
    std::string path;
};
constexpr auto record_fields(records::Tag<FilePath>) {
    return std::tuple{records::field("path", &FilePath::path)};
}

struct Credentials {
    StoredCredentials credentials;
};
constexpr auto record_fields(records::Tag<Credentials>) {
    return std::tuple{records::field("credentials", &Credentials::credentials)};
}

// Whether Wisp starts when the user logs in: autostart_set's arguments and both commands' answer.
struct AutostartState {
    bool enabled = false;
    bool operator==(const AutostartState&) const = default;
};
constexpr auto record_fields(records::Tag<AutostartState>) {
    return std::tuple{records::field("enabled", &AutostartState::enabled)};
}

// An export into a file: "format" is "json", "csv" or "md", "path" absolute, "since" a day
// (YYYY-MM-DD) or null.
struct ExportRequest {
    std::string format;
    std::string path;
    OptionalText since;
};
constexpr auto record_fields(records::Tag<ExportRequest>) {
    using records::field;
    using R = ExportRequest;
    return std::tuple{field("format", &R::format), field("path", &R::path), field("since", &R::since)};
}

struct ExportDone {
    std::string path;
    std::int64_t entries = 0;
    std::int64_t commits = 0;
    bool operator==(const ExportDone&) const = default;
};
constexpr auto record_fields(records::Tag<ExportDone>) {
    using records::field;
    using R = ExportDone;
    return std::tuple{field("path", &R::path), field("entries", &R::entries), field("commits", &R::commits)};
}

// One page of the History: older than the commit `before` (null: from the newest), at most `limit`
// commits, narrowed by words and a range of time stamps (each null for none).
struct HistoryPageQuery {
    OptionalText before;
    records::Count limit;
    OptionalText query;
    OptionalText since;
    OptionalText until;
};
constexpr auto record_fields(records::Tag<HistoryPageQuery>) {
    using records::field;
    using R = HistoryPageQuery;
    return std::tuple{field("before", &R::before), field("limit", &R::limit), field("query", &R::query),
                      field("since", &R::since), field("until", &R::until)};
}

// The commits to copy as Markdown: those with these ids, or with no ids every commit the filter
// lets through.
struct HistoryMarkdownQuery {
    std::optional<std::vector<std::string>> ids;
    OptionalText query;
    OptionalText since;
    OptionalText until;
};
constexpr auto record_fields(records::Tag<HistoryMarkdownQuery>) {
    using records::field;
    using R = HistoryMarkdownQuery;
    return std::tuple{field("ids", &R::ids), field("query", &R::query), field("since", &R::since),
                      field("until", &R::until)};
}

// The sync lock's file as sync_lock_acquire answered it, or null for the current home directory's.
struct LockPath {
    OptionalText path;
};
constexpr auto record_fields(records::Tag<LockPath>) {
    return std::tuple{records::field("path", &LockPath::path)};
}

// A git repository's folder.
struct RepoFolder {
    std::string repo;
};
constexpr auto record_fields(records::Tag<RepoFolder>) {
    return std::tuple{records::field("repo", &RepoFolder::repo)};
}

// A span of time stamps, from inclusive, to exclusive.
struct TimeSpan {
    std::string from;
    std::string to;
};
constexpr auto record_fields(records::Tag<TimeSpan>) {
    using records::field;
    return std::tuple{field("from", &TimeSpan::from), field("to", &TimeSpan::to)};
}

struct WindowLabel {
    std::string label;
};
constexpr auto record_fields(records::Tag<WindowLabel>) {
    return std::tuple{records::field("label", &WindowLabel::label)};
}

// The two global shortcuts, as their settings hold them.
struct ShortcutPair {
    std::string quick;
    std::string main;
};
constexpr auto record_fields(records::Tag<ShortcutPair>) {
    using records::field;
    return std::tuple{field("quick", &ShortcutPair::quick), field("main", &ShortcutPair::main)};
}

struct Pause {
    bool paused = false;
};
constexpr auto record_fields(records::Tag<Pause>) {
    return std::tuple{records::field("paused", &Pause::paused)};
}

// ---- the commands ----

namespace commands {

// Queue.
inline constexpr Command<EntryText, OverlayCaptureResult> kStageMicroLog{"stage_micro_log"};
inline constexpr Command<NoArgs, std::vector<LocalEntry>> kQueueListStaged{"queue_list_staged"};
// How many entries queue_list_staged lists.
inline constexpr Command<NoArgs, std::int64_t> kQueueCountStaged{"queue_count_staged"};
inline constexpr Command<Limit, std::vector<PendingLog>> kQueueListPending{"queue_list_pending"};
inline constexpr Command<NoArgs, std::int64_t> kQueuePendingCount{"queue_pending_count"};
inline constexpr Command<EntryText, void> kQueueEdit{"queue_edit"};
inline constexpr Command<EntryId, void> kQueueDelete{"queue_delete"};
// Answers how many entries were marked.
inline constexpr Command<EntryIds, std::int64_t> kQueueMarkSynced{"queue_mark_synced"};
inline constexpr Command<EntryId, OptionalText> kQueueServerId{"queue_server_id"};
inline constexpr Command<ServerIdPair, void> kQueueSetServerId{"queue_set_server_id"};
// queue_set_server_id for many entries at once, in one transaction.
inline constexpr Command<ServerIdPairs, void> kQueueSetServerIds{"queue_set_server_ids"};
inline constexpr Command<Reconciliation, void> kQueueReconcile{"queue_reconcile"};

// Outbox.
inline constexpr Command<NoArgs, std::vector<OutboxItem>> kOutboxList{"outbox_list"};
inline constexpr Command<OutboxId, void> kOutboxDone{"outbox_done"};
inline constexpr Command<OutboxFailure, void> kOutboxFail{"outbox_fail"};

// Commits.
inline constexpr Command<CommitDraft, LocalCommit> kCommitCreateLocal{"commit_create_local"};
inline constexpr Command<NoArgs, std::vector<LocalCommit>> kCommitListPending{"commit_list_pending"};
inline constexpr Command<Limit, std::vector<LocalCommit>> kCommitRecent{"commit_recent"};
inline constexpr Command<CommitSynced, void> kCommitMarkSynced{"commit_mark_synced"};
inline constexpr Command<CommitFailure, void> kCommitMarkFailed{"commit_mark_failed"};
inline constexpr Command<ProofArtifact, void> kCommitSetProofArtifact{"commit_set_proof_artifact"};

// Settings and the cache table (values are texts; the cache holds JSON text).
inline constexpr Command<Key, OptionalText> kSettingsGet{"settings_get"};
inline constexpr Command<SettingValue, void> kSettingsSet{"settings_set"};
inline constexpr Command<Key, OptionalText> kCacheGet{"cache_get"};
inline constexpr Command<CacheValue, void> kCacheSet{"cache_set"};

// Proof files. proof_file_store takes the file's bytes as the request's body, its name and a
// unique token as the x-file-name and x-unique headers, and answers the stored copy's path;
// proof_file_read answers raw bytes.
inline constexpr Command<NoArgs, std::string> kProofFileStore{"proof_file_store"};
inline constexpr Command<FilePath, std::string> kProofFileRead{"proof_file_read"};
inline constexpr Command<FilePath, void> kProofFileRemove{"proof_file_remove"};

// Keychain.
inline constexpr Command<NoArgs, std::optional<StoredCredentials>> kCredentialsLoad{"credentials_load"};
inline constexpr Command<Credentials, void> kCredentialsSave{"credentials_save"};
inline constexpr Command<NoArgs, void> kCredentialsClear{"credentials_clear"};

// Starting Wisp when the user logs in; autostart_set answers the state read back after the change.
inline constexpr Command<NoArgs, AutostartState> kAutostartGet{"autostart_get"};
inline constexpr Command<AutostartState, AutostartState> kAutostartSet{"autostart_set"};

// The local entries and commits written to a file the user chose.
inline constexpr Command<ExportRequest, ExportDone> kExportWrite{"export_write"};

// The History page's reads. history_markdown answers the export's Markdown of the commits;
// proof_file_locate the stored copy's resolved path, only when it lies in the proofs folder.
inline constexpr Command<HistoryPageQuery, HistoryPage> kHistoryPage{"history_page"};
inline constexpr Command<HistoryMarkdownQuery, std::string> kHistoryMarkdown{"history_markdown"};
inline constexpr Command<FilePath, std::string> kProofFileLocate{"proof_file_locate"};

// The lock that keeps synchronisation runs from overlapping: acquire answers the lock file's path
// once this caller holds it, false while another run, in this process or another, holds it.
inline constexpr Command<NoArgs, Json> kSyncLockAcquire{"sync_lock_acquire"};
inline constexpr Command<LockPath, void> kSyncLockRelease{"sync_lock_release"};

// The post-commit hook that stages each new commit: install, uninstall and status answer
// {"repo", "hooks", "installed", "chained"}; list {"repositories": [{"repo", "installed"}]}.
inline constexpr Command<RepoFolder, Json> kGitHookInstall{"git_hook_install"};
inline constexpr Command<RepoFolder, Json> kGitHookUninstall{"git_hook_uninstall"};
inline constexpr Command<RepoFolder, Json> kGitHookStatus{"git_hook_status"};
inline constexpr Command<NoArgs, Json> kGitHookList{"git_hook_list"};

// Whether anything was staged or committed in a span of time.
inline constexpr Command<TimeSpan, bool> kActivityBetween{"activity_between"};

// The desktop shell's commands (only in the running app). shortcuts_get and shortcuts_apply
// answer the shortcuts' status {quick, main, error}; shortcuts_support {"available": bool}.
// window_hide hides the calling window.
inline constexpr Command<WindowLabel, void> kWindowShow{"window_show"};
inline constexpr Command<NoArgs, void> kWindowHide{"window_hide"};
inline constexpr Command<NoArgs, Json> kShortcutsGet{"shortcuts_get"};
inline constexpr Command<ShortcutPair, Json> kShortcutsApply{"shortcuts_apply"};
inline constexpr Command<Pause, void> kShortcutsPause{"shortcuts_pause"};
inline constexpr Command<NoArgs, Json> kShortcutsSupport{"shortcuts_support"};

} // namespace commands

// Every command of the core's dispatcher (make_core_dispatcher), for checks that walk them all.
inline constexpr auto kCoreCommands =
    std::tuple{commands::kStageMicroLog,     commands::kQueueListStaged,
               commands::kQueueListPending,  commands::kQueuePendingCount,
               commands::kQueueEdit,         commands::kQueueDelete,
               commands::kQueueMarkSynced,   commands::kQueueServerId,
               commands::kQueueSetServerId,  commands::kQueueSetServerIds,
               commands::kQueueReconcile,    commands::kOutboxList,
               commands::kOutboxDone,        commands::kOutboxFail,
               commands::kCommitCreateLocal, commands::kCommitListPending,
               commands::kCommitRecent,      commands::kCommitMarkSynced,
               commands::kCommitMarkFailed,  commands::kCommitSetProofArtifact,
               commands::kSettingsGet,       commands::kSettingsSet,
               commands::kCacheGet,          commands::kCacheSet,
               commands::kProofFileStore,    commands::kProofFileRead,
               commands::kProofFileRemove,   commands::kCredentialsLoad,
               commands::kCredentialsSave,   commands::kCredentialsClear,
               commands::kAutostartGet,      commands::kAutostartSet,
               commands::kExportWrite,       commands::kHistoryPage,
               commands::kHistoryMarkdown,   commands::kProofFileLocate,
               commands::kSyncLockAcquire,   commands::kSyncLockRelease,
               commands::kGitHookInstall,    commands::kGitHookUninstall,
               commands::kGitHookStatus,     commands::kGitHookList,
               commands::kActivityBetween};

// The shell's commands, which the running app adds to the core's.
inline constexpr auto kShellCommands =
    std::tuple{commands::kWindowShow,     commands::kWindowHide,     commands::kShortcutsGet,
               commands::kShortcutsApply, commands::kShortcutsPause, commands::kShortcutsSupport};

// ---- answers ----

namespace records {
template <typename T> struct IsRecordList : std::false_type {};
template <Record T> struct IsRecordList<std::vector<T>> : std::true_type {};
template <typename T> struct IsOptionalRecord : std::false_type {};
template <Record T> struct IsOptionalRecord<std::optional<T>> : std::true_type {};
} // namespace records

// A command's answer, read back from its JSON value as its descriptor types it. A record that does
// not read fails with the record's own text ("Missing rawText in LocalEntry."); any other value of
// the wrong type with "Unexpected answer to <command>.".
template <typename R> Result<R> read_answer(Json&& value, const char* command) {
    const auto unexpected = [&] { return fail(std::string("Unexpected answer to ") + command + "."); };
    if constexpr (std::is_void_v<R>) {
        return {};
    } else if constexpr (std::is_same_v<R, Json>) {
        return std::move(value);
    } else if constexpr (Record<R>) {
        return read_record<R>(value);
    } else if constexpr (records::IsRecordList<R>::value) {
        return read_records<typename R::value_type>(value);
    } else if constexpr (records::IsOptionalRecord<R>::value) {
        if (value.is_null())
            return R{};
        auto record = read_record<typename R::value_type>(value);
        if (!record)
            return record.take_error();
        return R{std::move(record).value()};
    } else if constexpr (std::is_same_v<R, OptionalText>) {
        if (value.is_null())
            return OptionalText{};
        if (!value.is_string())
            return unexpected();
        return OptionalText{value.get<std::string>()};
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (!value.is_string())
            return unexpected();
        return value.get<std::string>();
    } else if constexpr (std::is_same_v<R, std::int64_t>) {
        if (!value.is_number_integer())
            return unexpected();
        return value.get<std::int64_t>();
    } else if constexpr (std::is_same_v<R, bool>) {
        if (!value.is_boolean())
            return unexpected();
        return value.get<bool>();
    } else {
        static_assert(std::is_void_v<R>, "no reading for this answer type");
    }
}

} // namespace wisp
