#pragma once

#include "client/core_api.h"
#include "common/result.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace wisp::client {

class ApiClient;

namespace sync_limits {
// Entries per batch call and batch calls per run: one run flushes at most 1000 entries, and a
// larger backlog goes out in the runs that follow at once.
inline constexpr std::int64_t kBatchSize = 100;
inline constexpr int kMaxBatches = 10;
// How long a run waits for a run under way elsewhere (the app, or another wispctl) to end, and how
// often it looks again.
inline constexpr std::chrono::milliseconds kLockWait{30000};
inline constexpr std::chrono::milliseconds kLockPoll{100};
} // namespace sync_limits

namespace sync_messages {
// Recorded for an outbox item whose failure carries no message of its own.
inline constexpr char kSyncFailed[] = "Sync failed";
// When another run kept the sync lock for longer than a run waits for it.
inline constexpr char kRunUnderWay[] = "Another sync run is under way on this device.";
} // namespace sync_messages

// One step of a run as it happened, for progress lines (wispctl sync) and logs.
struct SyncStep {
    enum class Kind {
        Waiting,   // another run holds the sync lock; this one waits for it
        Lookup,    // the current firm was looked up
        Batch,     // a batch of new entries was sent
        Outbox,    // an outbox item was settled (sent, gone on the server, or failed)
        Upload,    // a file proof was uploaded
        Commit,    // a pending commit was published (or failed)
        Reconcile, // the local queue was reconciled with the server's stage list
        Workspace, // the stored workspace was renewed
        GithubWork // the stored GitHub work was renewed (its failure is ignored)
    };
    Kind kind;
    bool ok = true;
    std::string text; // one line for a person, without a trailing newline
};

using ProgressHook = std::function<void(const SyncStep&)>;

// What one run works with: the stored credentials, the firm slug of the lookup made at its start,
// and the roads to the core and the server.
struct RunContext {
    CoreApi& core;
    ApiClient& api;
    StoredCredentials credentials;
    std::string slug;
    ProgressHook progress;

    void report(SyncStep::Kind kind, bool ok, std::string text) const;
};

// Renews the stored GitHub work for all repositories, answering whether it worked; the run goes on
// either way.
using GithubRenewal = std::function<QCoro::Task<bool>(CoreApi&, ApiClient&, StoredCredentials)>;

// The firm slug for one stage call: each update, delete and list call looks it up afresh.
QCoro::Task<Result<std::string>> lookup_slug(RunContext& context);

// The server id of an entry: the one the core holds, else the one found in the server's stage
// list (every listed entry with a client id gets its server id recorded on the way). None when the
// server does not list the entry.
QCoro::Task<Result<std::optional<std::string>>> resolve_server_id(RunContext& context,
                                                                  std::string client_log_id);

// One synchronisation run: lookup, flush in batches, outbox replay, commit publishing,
// reconciliation, workspace and GitHub work renewal, strictly one call after another. Yields the
// entries flushed plus the commits published, or the first failure met. What was done before a
// failure stays done. Without `renew_github` the default renewal runs.
// The whole run holds the home directory's sync lock, so no two runs overlap, whichever processes
// run them; a run that finds it taken waits for it (kLockWait at most, then fails with
// kRunUnderWay).
QCoro::Task<Result<std::int64_t>> run_sync(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                           ProgressHook progress = {}, GithubRenewal renew_github = {});

// The renewal the app uses: the GitHub work read for all repositories, which keeps the answers in
// the cache table.
GithubRenewal default_github_renewal();

} // namespace wisp::client
