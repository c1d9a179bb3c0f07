#include "client/server/sync.h"

#include "client/proofs/github_work.h"
#include "client/server/account.h"
#include "client/server/api.h"
#include "client/server/publish.h"
#include "client/server/sync_answers.h"

#include <QCoro/QCoroTimer>

#include <memory>
#include <utility>
#include <vector>

namespace wisp::client {

// Request bodies and options are built in plain functions: GCC 12 mis-compiles braced JSON
// initialisers inside coroutine bodies.
namespace {

PathParams entry_params(const std::string& slug, const std::string& server_id) {
    return PathParams{{"slug", slug}, {"id", server_id}};
}

CallOptions keyed(const RunContext& context, std::string method = "GET") {
    CallOptions options;
    options.method = std::move(method);
    options.api_key = context.credentials.api_key;
    return options;
}

CallOptions keyed_with_body(const RunContext& context, std::string method, Json body) {
    CallOptions options = keyed(context, std::move(method));
    options.body = std::move(body);
    return options;
}

Json logs_body(Json logs) {
    Json body = Json::object();
    body["logs"] = std::move(logs);
    return body;
}

Error core_failure(const Error& error) {
    return Error::bare(error.message);
}

std::string count_text(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// How one outbox item ended when nothing failed.
enum class OutboxSettle { Sent, NotOnServer, GoneOnServer };

// Holds the sync lock for as long as it lives (the whole run, however the run ends).
class SyncLockHold {
public:
    SyncLockHold(CoreApi& core, std::string path) : m_core(&core), m_path(std::move(path)) {}
    SyncLockHold(const SyncLockHold&) = delete;
    SyncLockHold& operator=(const SyncLockHold&) = delete;
    ~SyncLockHold() { (void)m_core->invoke(commands::kSyncLockRelease, {m_path}); }

private:
    CoreApi* m_core;
    std::string m_path; // the lock taken, which stays the one released if the home changes meanwhile
};

// Takes the lock, waiting while another run holds it.
QCoro::Task<Result<std::unique_ptr<SyncLockHold>>> take_sync_lock(RunContext& context) {
    const auto deadline = std::chrono::steady_clock::now() + sync_limits::kLockWait;
    bool told = false;
    for (;;) {
        auto taken = context.core.invoke(commands::kSyncLockAcquire);
        if (!taken)
            co_return core_failure(taken.take_error());
        if (taken->is_string())
            co_return std::make_unique<SyncLockHold>(context.core, taken->get<std::string>());
        if (std::chrono::steady_clock::now() >= deadline)
            co_return Error::shown(sync_messages::kRunUnderWay);
        if (!told) {
            context.report(SyncStep::Kind::Waiting, true, "Waiting for the sync run under way to end");
            told = true;
        }
        co_await QCoro::sleepFor(sync_limits::kLockPoll);
    }
}

bool lists_server_id(const Json& logs, const std::string& server_id) {
    for (const Json& log : logs) {
        if (log.is_object() && log.contains("id") && log.at("id") == Json(server_id))
            return true;
    }
    return false;
}

} // namespace

void RunContext::report(SyncStep::Kind kind, bool ok, std::string text) const {
    if (progress)
        progress(SyncStep{kind, ok, std::move(text)});
}

QCoro::Task<Result<std::string>> lookup_slug(RunContext& context) {
    co_return co_await current_firm_slug(context.api, context.credentials);
}

namespace {

// The server's stage list for a fresh lookup of the firm, as the answer's bytes.
struct StageListAnswer {
    QByteArray body;
    std::string path;
};

QCoro::Task<Result<StageListAnswer>> fetch_stage_list_answer(RunContext& context) {
    auto slug = co_await lookup_slug(context);
    if (!slug)
        co_return slug.failure();
    std::string path = fill_path(endpoints::kStageList.path, slug_param(*slug));
    auto body = co_await context.api.answer_body(context.credentials.api_url, endpoints::kStageList,
                                                 slug_param(*slug), keyed(context));
    if (!body)
        co_return body.failure();
    co_return StageListAnswer{std::move(body).value(), std::move(path)};
}

struct StageList {
    Json logs;
    std::string path;
};

// The same list parsed, its logs as they stand.
QCoro::Task<Result<StageList>> fetch_stage_list(RunContext& context) {
    auto answer = co_await fetch_stage_list_answer(context);
    if (!answer)
        co_return answer.failure();
    auto parsed = parse_answer(answer->body);
    if (!parsed)
        co_return parsed.failure();
    auto logs = stage_logs_of(std::move(parsed).value(), answer->path);
    if (!logs)
        co_return logs.failure();
    co_return StageList{std::move(logs).value(), std::move(answer->path)};
}

} // namespace

QCoro::Task<Result<std::optional<std::string>>> resolve_server_id(RunContext& context,
                                                                  std::string client_log_id) {
    auto held = context.core.queue_server_id(client_log_id);
    if (!held)
        co_return core_failure(held.take_error());
    if (*held)
        co_return std::move(held).value();

    auto list = co_await fetch_stage_list(context);
    if (!list)
        co_return list.failure();
    // Every listed entry's server id is recorded; the list may hold thousands, so they go to the
    // core in one command.
    const auto pairs = server_ids_of(list->logs);
    if (!pairs.empty()) {
        auto recorded = context.core.queue_set_server_ids(pairs);
        if (!recorded)
            co_return core_failure(recorded.take_error());
    }
    std::optional<std::string> found;
    for (const auto& [client_id, server_id] : pairs) {
        if (client_id == client_log_id) {
            found = server_id;
            break;
        }
    }
    co_return found;
}

namespace {

QCoro::Task<Result<std::int64_t>> flush_entries(RunContext& context) {
    std::int64_t flushed = 0;
    const std::string path = fill_path(endpoints::kStageBatchSync.path, slug_param(context.slug));
    for (int batch = 0; batch < sync_limits::kMaxBatches; ++batch) {
        // The core's records go out unchanged: they are the server's log format too.
        auto pending = context.core.invoke(commands::kQueueListPending, {{sync_limits::kBatchSize}});
        if (!pending)
            co_return core_failure(pending.take_error());
        if (!pending->is_array() || pending->empty())
            break;
        const std::size_t sent = pending->size();

        auto answer = co_await context.api.answer_body(
            context.credentials.api_url, endpoints::kStageBatchSync, slug_param(context.slug),
            keyed_with_body(context, "POST", logs_body(std::move(pending).value())));
        if (!answer)
            co_return answer.failure();
        // Read the whole answer before recording anything, so a malformed one changes nothing.
        auto parsed = batch_answer_from(std::move(answer).value(), path);
        if (!parsed)
            co_return parsed.failure();

        auto marked = context.core.queue_mark_synced(parsed->synced);
        if (!marked)
            co_return core_failure(marked.take_error());
        // One command for the batch's server ids: one transaction, one wait for the disk.
        if (!parsed->server_ids.empty()) {
            auto recorded = context.core.queue_set_server_ids(parsed->server_ids);
            if (!recorded)
                co_return core_failure(recorded.take_error());
        }

        const std::size_t synced = parsed->synced.size();
        flushed += static_cast<std::int64_t>(synced);
        context.report(SyncStep::Kind::Batch, synced > 0,
                       "Sent " + count_text(sent, "entry", "entries") + ", " + std::to_string(synced) +
                           " synced");
        if (synced == 0)
            break; // the rest waits for the next run
    }
    co_return flushed;
}

// Sends one outbox item. A 404 answer to the update or delete itself means the server no longer
// has the entry; a 404 from the lookup or the list read says nothing about the entry and fails
// the item like any other failure, so the change is not dropped.
QCoro::Task<Result<OutboxSettle>> send_outbox_item(RunContext& context, OutboxItem item) {
    auto server_id = co_await resolve_server_id(context, item.client_log_id);
    if (!server_id)
        co_return server_id.failure();
    if (!*server_id)
        co_return OutboxSettle::NotOnServer;

    auto slug = co_await lookup_slug(context);
    if (!slug)
        co_return slug.failure();

    Result<Json> answer = Error::bare("");
    if (item.op == "delete") {
        answer = co_await context.api.call(context.credentials.api_url, endpoints::kStageDelete,
                                           entry_params(*slug, **server_id), keyed(context, "DELETE"));
    } else {
        auto payload = parse_json_text(item.payload);
        if (!payload)
            co_return payload.failure();
        answer = co_await context.api.call(context.credentials.api_url, endpoints::kStageUpdate,
                                           entry_params(*slug, **server_id),
                                           keyed_with_body(context, "PATCH", std::move(payload).value()));
    }
    if (!answer) {
        if (!answer.failure().is_api_status(404))
            co_return answer.failure();
        // The server's own list decides: a 404 from something in front of it (a proxy, a deploy
        // under way) must not drop a change the server never saw.
        auto list = co_await fetch_stage_list(context);
        if (!list)
            co_return list.failure();
        if (lists_server_id(list->logs, **server_id))
            co_return answer.failure();
        co_return OutboxSettle::GoneOnServer;
    }
    co_return OutboxSettle::Sent;
}

std::string outbox_text(const OutboxItem& item, const char* what) {
    const char* change = item.op == "delete" ? "deletion" : "edit";
    return std::string(what) + " the " + change + " of " + item.client_log_id;
}

QCoro::Task<Result<void>> replay_outbox(RunContext& context) {
    // Items written after this read wait for the next run.
    auto items = context.core.outbox_list();
    if (!items)
        co_return core_failure(items.take_error());
    for (const OutboxItem& item : *items) {
        auto settled = co_await send_outbox_item(context, item);
        if (!settled) {
            const Error failure = settled.failure();
            // The item stays in its place with one more attempt; it holds back everything after
            // it until it goes through.
            (void)context.core.outbox_fail(item.id, failure.message_or(sync_messages::kSyncFailed));
            context.report(SyncStep::Kind::Outbox, false,
                           outbox_text(item, "Could not send") + ": " +
                               failure.message_or(sync_messages::kSyncFailed));
            co_return failure;
        }
        auto done = context.core.outbox_done(item.id);
        if (!done)
            co_return core_failure(done.take_error());
        switch (*settled) {
        case OutboxSettle::Sent:
            context.report(SyncStep::Kind::Outbox, true, outbox_text(item, "Sent"));
            break;
        case OutboxSettle::NotOnServer:
        case OutboxSettle::GoneOnServer:
            context.report(SyncStep::Kind::Outbox, true,
                           outbox_text(item, "Dropped") + ": the server does not have the entry");
            break;
        }
    }
    co_return Result<void>{};
}

QCoro::Task<Result<void>> reconcile(RunContext& context) {
    auto answer = co_await fetch_stage_list_answer(context);
    if (!answer)
        co_return answer.failure();
    // The whole list, thousands of entries: read from the answer's bytes into the entries.
    auto remote = stage_entries_of(std::move(answer->body), answer->path);
    if (!remote)
        co_return remote.failure();
    const std::size_t listed = remote->size();
    auto reconciled = context.core.queue_reconcile(std::move(remote).value());
    if (!reconciled)
        co_return core_failure(reconciled.take_error());
    context.report(SyncStep::Kind::Reconcile, true,
                   "Reconciled with " + count_text(listed, "entry", "entries") + " on the server");
    co_return Result<void>{};
}

QCoro::Task<bool> renew_github_work(CoreApi& core, ApiClient& api, StoredCredentials credentials) {
    auto work = co_await read_github_work(core, api, std::move(credentials), kAllRepositories);
    co_return work.ok();
}

} // namespace

GithubRenewal default_github_renewal() {
    return &renew_github_work;
}

QCoro::Task<Result<std::int64_t>> run_sync(CoreApi& core, ApiClient& api, StoredCredentials credentials,
                                           ProgressHook progress, GithubRenewal renew_github) {
    RunContext context{core, api, std::move(credentials), {}, std::move(progress)};

    auto lock = co_await take_sync_lock(context);
    if (!lock) {
        context.report(SyncStep::Kind::Waiting, false, lock.failure().message_or(sync_messages::kSyncFailed));
        co_return lock.failure();
    }

    auto slug = co_await lookup_slug(context);
    if (!slug) {
        context.report(SyncStep::Kind::Lookup, false,
                       "Could not look up the current firm: " +
                           slug.failure().message_or(sync_messages::kSyncFailed));
        co_return slug.failure();
    }
    context.slug = std::move(slug).value();
    context.report(SyncStep::Kind::Lookup, true, "Current firm: " + context.slug);

    auto flushed = co_await flush_entries(context);
    if (!flushed)
        co_return flushed.failure();

    auto replayed = co_await replay_outbox(context);
    if (!replayed)
        co_return replayed.failure();

    auto published = co_await publish_pending(context);
    if (!published)
        co_return published.failure();

    auto reconciled = co_await reconcile(context);
    if (!reconciled)
        co_return reconciled.failure();

    // The stored copy serves when the read fails; only a failure without one fails the run.
    auto workspace = co_await read_workspace(core, api, context.credentials);
    if (!workspace) {
        context.report(SyncStep::Kind::Workspace, false,
                       "Could not renew the workspace: " +
                           workspace.failure().message_or(sync_messages::kSyncFailed));
        co_return workspace.failure();
    }
    context.report(SyncStep::Kind::Workspace, true, "Renewed the workspace");

    GithubRenewal renewal = renew_github ? std::move(renew_github) : default_github_renewal();
    const bool renewed = co_await renewal(core, api, context.credentials);
    context.report(SyncStep::Kind::GithubWork, renewed,
                   renewed ? "Renewed the GitHub work" : "Could not renew the GitHub work (ignored)");

    co_return *flushed + *published;
}

} // namespace wisp::client
