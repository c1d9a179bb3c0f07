// wispctl status: who is signed in, against which server, what waits to be sent.
// wispctl sync: one synchronisation run, a line per step; the running app's own when it runs.
#include "bridge/dispatcher.h"
#include "cli/subcommand.h"
#include "client/core_api.h"
#include "client/server/api.h"
#include "client/server/sync.h"
#include "client/server/sync_remote.h"
#include "ipc/ipc.h"
#include "platform/http.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <QCoro/QCoroTask>

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <type_traits>

namespace wisp::cli {
namespace {

// Prints three independent parts: account, waiting count and pending commits. A failure in either
// of the first two is remembered in status and the report goes on; the commits come last, so their
// failure can return at once.
int run_status(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "wispctl status: takes no arguments\n");
        return kExitRejected;
    }
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    client::CoreApi core(dispatcher, "");
    int status = kExitOk;

    // There are three outcomes: a read error, stored credentials, or a successful read that found
    // none. The last means signed out and is not a failure.
    auto credentials = core.credentials_load();
    if (!credentials) {
        std::fprintf(stderr, "wispctl status: cannot read the stored credentials: %s\n",
                     credentials.error().c_str());
        status = kExitFailed;
    } else if (*credentials) {
        std::printf("Signed in as @%s on %s\n", (*credentials)->handle.c_str(),
                    (*credentials)->api_url.c_str());
    } else {
        std::printf("Signed out (API server %s)\n", client::default_api_url().c_str());
    }

    auto waiting = core.queue_pending_count();
    if (!waiting) {
        std::fprintf(stderr, "wispctl status: %s\n", waiting.error().c_str());
        status = kExitFailed;
    } else {
        std::printf("Waiting to sync: %" PRId64 "\n", *waiting);
    }

    auto commits = core.commit_list_pending();
    if (!commits) {
        std::fprintf(stderr, "wispctl status: %s\n", commits.error().c_str());
        return kExitFailed;
    }
    std::printf("Pending commits: %zu\n", commits->size());
    for (const auto& commit : *commits) {
        // The noun follows the count: 1 gives "entry", while 0 or 2 give "entries".
        std::printf("  %s  %s (%s, %zu %s)\n", commit.id.c_str(), commit.summary.c_str(),
                    commit.commit_type.c_str(), commit.client_log_ids.size(),
                    commit.client_log_ids.size() == 1 ? "entry" : "entries");
        if (commit.last_error)
            std::printf("    last error: %s\n", commit.last_error->c_str());
    }
    return status;
}

// The result has two layers. An error means that no usable answer came back, while a Response may
// itself hold an error or a rejection, so callers check the kind as well.
Result<bridge::Response> ask_app(const char* command) {
    bridge::Request request;
    request.command = command;
    return ipc::send_to_app(request);
}

// Members of the app's answers, read without ever asserting on a missing key or a wrong type:
// the answer comes from another process (an older or newer app, or something else on the socket).
template <typename T> T member_or(const Json& object, const char* key, T fallback) {
    // T is deduced from the fallback, so the caller's argument type decides how the member is
    // read: std::uint64_t{0} reads an unsigned number, false reads a boolean.
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    if (it == object.end())
        return fallback;
    // bool needs its own branch because it is an arithmetic type too; in the numeric branch a JSON
    // 1 would turn into true.
    if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->get<bool>() : fallback;
    } else {
        // Unsigned is tested first because is_number_integer() also holds for unsigned values, and
        // reading one above the std::int64_t range as signed would change it.
        if (it->is_number_unsigned())
            return static_cast<T>(it->get<std::uint64_t>());
        // A negative number gives the fallback when T is unsigned; otherwise -1 read as
        // std::uint64_t would become 18446744073709551615. Fractions such as 3.5 match neither
        // test and give the fallback as well.
        if (it->is_number_integer() && (std::is_signed_v<T> || it->get<std::int64_t>() >= 0))
            return static_cast<T>(it->get<std::int64_t>());
        return fallback;
    }
}

std::optional<std::string> text_member(const Json& object, const char* key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Follows the run the app started (or the one it had under way), and the runs the app starts at
// once after it while a backlog lasts, until they have settled.
int follow_app_run(const Json& answer) {
    if (!member_or(answer, "started", false)) {
        if (auto reason = text_member(answer, "reason")) {
            std::fprintf(stderr, "wispctl sync: %s\n", reason->c_str());
            return kExitFailed;
        }
    }
    std::uint64_t run = member_or(answer, "run", std::uint64_t{0});
    std::int64_t sent = 0;
    std::printf("The Wisp app is running; it syncs now.\n");
    std::fflush(stdout);
    for (;;) {
        auto status = ask_app(client::kRemoteSyncStatus);
        if (!status || status->kind() != bridge::Response::Kind::Value || !status->json().is_object()) {
            const std::string why = !status ? status.error()
                                    : status->kind() != bridge::Response::Kind::Value
                                        ? status->text()
                                        : std::string("an answer wispctl cannot read");
            std::fprintf(stderr, "wispctl sync: lost touch with the Wisp app: %s\n", why.c_str());
            return kExitFailed;
        }
        const Json& s = status->json();
        if (!s.contains("settledRun") || !s.at("settledRun").is_number_unsigned()) {
            std::fprintf(stderr,
                         "wispctl sync: lost touch with the Wisp app: an answer wispctl cannot read\n");
            return kExitFailed;
        }
        const std::uint64_t settled = s.at("settledRun").get<std::uint64_t>();
        if (settled >= run) {
            if (!member_or(s, "succeeded", false)) {
                const auto message = text_member(s, "message");
                std::fprintf(stderr, "Sync failed%s%s\n", message ? ": " : "",
                             message ? message->c_str() : "");
                return kExitFailed;
            }
            sent += member_or(s, "result", std::int64_t{0});
            // The app starts the next run before the last one counts as settled: one follows.
            const std::uint64_t latest = member_or(s, "run", std::uint64_t{0});
            if (latest > settled) {
                std::printf("Sent %" PRId64 " so far; the app syncs on.\n", sent);
                std::fflush(stdout);
                run = latest;
                continue;
            }
            std::printf("Synced: %" PRId64 " entries and commits sent.\n", sent);
            return kExitOk;
        }
        QThread::msleep(100);
    }
}

// QCoro's blocking wait needs a default-constructible result.
QCoro::Task<std::optional<Result<std::int64_t>>> run_once(client::CoreApi& core, client::ApiClient& api,
                                                          client::StoredCredentials credentials,
                                                          client::ProgressHook progress) {
    // The credentials and the hook are held by value in the coroutine frame, but core and api are
    // references, so the caller has to keep both alive until the task is done.
    co_return co_await client::run_sync(core, api, std::move(credentials), std::move(progress));
}

int sync_here() {
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    client::CoreApi core(dispatcher, "");
    auto credentials = core.credentials_load();
    if (!credentials) {
        std::fprintf(stderr, "wispctl sync: cannot read the stored credentials: %s\n",
                     credentials.error().c_str());
        return kExitFailed;
    }
    if (!*credentials) {
        std::fprintf(stderr, "wispctl sync: not signed in (wispctl signin signs in)\n");
        return kExitFailed;
    }

    client::ApiClient api;
    auto progress = [](const client::SyncStep& step) {
        std::printf("%s\n", step.text.c_str());
        std::fflush(stdout);
    };
    // A run moves at most 1000 entries: runs follow one another until nothing waits, one fails,
    // or one leaves the waiting count as it found it (the server took none of a batch).
    std::int64_t sent = 0;
    int status = kExitOk;
    std::optional<std::int64_t> before;
    if (auto waiting = core.queue_pending_count())
        before = *waiting;
    for (;;) {
        auto finished = QCoro::waitFor(run_once(core, api, **credentials, progress));
        const Result<std::int64_t>& outcome = *finished;
        if (!outcome) {
            const Error& failure = outcome.failure();
            // A terminal user gains from the underlying text even where the app shows none.
            std::fprintf(stderr, "Sync failed: %s\n", failure.message.c_str());
            status = kExitFailed;
            if (failure.is_api_status(401)) {
                auto cleared = core.credentials_clear();
                if (cleared)
                    std::fprintf(stderr,
                                 "The server refused the key, so you are signed out. Staged entries stay on "
                                 "this device until the next sign-in.\n");
            }
            break;
        }
        sent += *outcome;
        auto waiting = core.queue_pending_count();
        if (!waiting || *waiting == 0 || *outcome == 0 || (before && *waiting >= *before))
            break;
        before = *waiting;
        std::printf("Sent %" PRId64 " so far; %" PRId64 " still waiting, syncing on.\n", sent, *waiting);
        std::fflush(stdout);
    }
    if (status == kExitOk)
        std::printf("Synced: %" PRId64 " entries and commits sent.\n", sent);
    auto waiting = core.queue_pending_count();
    if (waiting)
        std::printf("Waiting to sync: %" PRId64 "\n", *waiting);
    return status;
}

int run_sync(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "wispctl sync: takes no arguments\n");
        return kExitRejected;
    }
    int argc = 1;
    char name[] = "wispctl";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Kept-alive connections close while the application object is still there.
    const auto release = qScopeGuard([] { http::release_facility(); });

    // The running app synchronises on its own: ask it, so that two runs never overlap.
    auto answer = ask_app(client::kRemoteSyncRequest);
    if (answer && answer->kind() == bridge::Response::Kind::Value)
        return follow_app_run(answer->json());
    if (answer) {
        std::fprintf(stderr, "The running Wisp app takes no sync requests; syncing from here.\n");
    } else if (answer.error() != ipc::kNotRunningMessage) {
        std::fprintf(stderr, "wispctl sync: %s\n", answer.error().c_str());
        return kExitFailed;
    }
    return sync_here();
}

const Registration status_registration{
    {"status", "status\n      Who is signed in, against which server, and what waits to be synced",
     run_status}};
const Registration sync_registration{
    {"sync",
     "sync\n      Sync now, a line per step, run after run until nothing waits (the running app syncs "
     "when it runs)",
     run_sync}};

} // namespace
} // namespace wisp::cli
