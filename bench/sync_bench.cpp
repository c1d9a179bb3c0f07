// Sync throughput: 10,000 staged entries flushed to the stand-in server on loopback by consecutive
// synchronisation runs (1,000 entries a run, each with its reconciliation and renewals), as entries
// per second and client CPU per entry. The server runs in its own process, so the CPU figure is the
// client's alone (core commands included). Then the same flush, and the first request of a sign-in,
// through Debian's nginx as the TLS terminator with HTTP/2 and with HTTP/1.1 keep-alive, beside the
// stand-in reached directly (inside tests/support/tls-world).
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/server/api.h"
#include "client/server/sync.h"
#include "platform/http.h"
#include "temp_home.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace {

namespace fs = std::filesystem;
// Sets how many entries fill() stages and where flush_backlog() stops. The recorded row labels
// spell out 10,000 as plain text, so a new value here needs new labels too.
constexpr std::int64_t kEntries = 10000;

// Qt allows one application object per process, so one that another benchmark already made is
// reused. The network and event loop code below needs it, which is why both benchmarks call this
// first.
QCoreApplication& application() {
    // These are static because QCoreApplication keeps a reference to argc and the argv pointer for
    // as long as it lives.
    static int argc = 1;
    static char name[] = "wisp_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// User and system CPU of the whole process (all its threads), in seconds.
std::pair<double, double> user_and_system_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 500,000 µs give 2.5.
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// User and system time together, from the process CPU clock with its nanosecond fields. Only
// differences between two readings mean anything here; the split into user and system needs the
// getrusage() version above.
double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// POSTs an empty object to one of the stand-in's admin controls and answers its JSON (null when
// it could not be read).
wisp::Json admin_post(const std::string& base, const std::string& path) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(base + path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network.post(request, QByteArrayLiteral("{}"));
    // The reply makes progress only while an event loop runs, so connecting after post() misses
    // nothing. The local loop makes the call blocking: it returns once the request has finished,
    // whether it succeeded or failed.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // With exceptions turned off, a body that is not JSON, such as the empty one of a failed
    // request, parses to a discarded value, which the return below turns into null.
    auto answer = wisp::Json::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    return answer.is_discarded() ? wisp::Json(nullptr) : answer;
}

// An empty string stands for any answer without an apiKey field, including the null that
// admin_post() gives on failure. Both benchmarks test for the empty key before they flush.
std::string mint_key(const std::string& base) {
    const auto answer = admin_post(base, "/_admin/keys");
    return answer.is_object() && answer.contains("apiKey") ? answer["apiKey"].get<std::string>()
                                                           : std::string();
}

// Owns the server process for one benchmark pass. The address is not known beforehand: it is the
// first line the process prints, and base stays empty when the start or that first read fails.
struct Server {
    QProcess process;
    std::string base;
    Server() {
        process.setProgram(QStringLiteral(WISP_BINARY_DIR "/tools/standin-server/standin-server"));
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--admin")});
        process.start();
        // The line may already be buffered when the start has been confirmed, and
        // waitForReadyRead() would then wait for further output, so canReadLine() is asked first.
        if (process.waitForStarted(10000) && (process.canReadLine() || process.waitForReadyRead(10000)))
            base = QString::fromUtf8(process.readLine()).trimmed().toStdString();
    }
    ~Server() {
        process.terminate();
        // A process that ignores the polite request for 5 s is killed. The last wait lets it end
        // before QProcess is destroyed, and returns at once if it has already gone.
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    // The leading :: reaches the free function; without it the member's own name would hide the
    // one that takes an address.
    std::string mint_key() { return ::mint_key(base); }
};

using wisp::bench::TempHome;

// Creates the database through the core, then stages the entries in one transaction.
bool fill(const TempHome& home, wisp::client::CoreApi& core) {
    // The count is not used. The call is made because it brings the schema into being, and
    // insert_entries() needs the local_queue table to exist. The caller's TempHome must already be
    // alive, as it sets WISP_HOME_DIR.
    if (!core.queue_pending_count())
        return false;
    return wisp::bench::insert_entries(home.db(), kEntries, "desktop", [](std::int64_t i) {
        return wisp::bench::SeedEntry{"bench-entry-" + std::to_string(i),
                                      "shipped part " + std::to_string(i) + " of the sync benchmark",
                                      {}};
    });
}

// QCoro's blocking wait needs a default-constructible result.
QCoro::Task<std::optional<wisp::Result<std::int64_t>>> run_once(wisp::client::CoreApi& core,
                                                                wisp::client::ApiClient& api,
                                                                wisp::client::StoredCredentials credentials,
                                                                wisp::client::ProgressHook progress = {}) {
    // The optional is engaged once the run ends, so callers strip it with one * and are left with
    // the Result. The credentials are held by value in the coroutine, while core and api are
    // references and must outlive it.
    co_return co_await wisp::client::run_sync(core, api, std::move(credentials), std::move(progress));
}

// What one flush of the whole backlog measured.
struct Flush {
    // Sum over the successful runs. When failure is set, the totals for seconds and CPU below are
    // still zero, so callers check failure before they divide by them.
    std::int64_t flushed = 0;
    double seconds = 0;
    double cpu = 0;
    std::pair<double, double> user_and_system{0, 0};
    // Each sample is a run's average, not the time of a single entry, so the spread shows
    // differences between runs.
    std::vector<double> wall_per_entry; // µs, one per run
    std::vector<double> cpu_per_entry;  // µs, one per run
    std::vector<double> batch_steps;    // µs from the step before a batch to the batch's own
    std::string failure;
};

// Flushes the whole backlog by consecutive runs, as the app does.
Flush flush_backlog(wisp::client::CoreApi& core, wisp::client::ApiClient& api,
                    const wisp::client::StoredCredentials& credentials) {
    Flush out;
    auto last_step = std::chrono::steady_clock::now();
    // Called at the steps of a run. A batch is measured from whatever step came just before it:
    // with steps at 0 ms and 3 ms and the batch's own at 10 ms, the sample is 7,000 µs.
    const wisp::client::ProgressHook progress = [&](const wisp::client::SyncStep& step) {
        const auto now = std::chrono::steady_clock::now();
        if (step.kind == wisp::client::SyncStep::Kind::Batch)
            out.batch_steps.push_back(std::chrono::duration<double, std::micro>(now - last_step).count());
        // Moved on by every kind of step, not only batches, so that time spent in other steps is
        // not charged to the next batch.
        last_step = now;
    };
    const auto started = std::chrono::steady_clock::now();
    const double cpu_started = cpu_seconds();
    const auto split_started = user_and_system_seconds();
    // At 1,000 entries a run this takes ten rounds.
    while (out.flushed < kEntries) {
        const auto run_started = std::chrono::steady_clock::now();
        const double run_cpu = cpu_seconds();
        // Measures the first step of this run from the run's own start; otherwise it would include
        // the bookkeeping since the last step of the run before.
        last_step = run_started;
        // Blocks until the run is over, which keeps the locals that the progress hook refers to
        // alive for all its calls. Each run gets its own copy of the credentials.
        const auto outcome = *QCoro::waitFor(run_once(core, api, credentials, progress));
        // A run that flushes nothing would leave the loop condition unchanged and repeat forever,
        // so it counts as a failure. It also keeps zero out of the divisions below.
        if (!outcome || *outcome == 0) {
            out.failure = outcome ? "a run flushed nothing" : outcome.failure().message;
            return out;
        }
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - run_started).count();
        // For example, a run of 250,000 µs that flushed 1,000 entries gives 250 µs per entry.
        out.wall_per_entry.push_back(us / static_cast<double>(*outcome));
        out.cpu_per_entry.push_back((cpu_seconds() - run_cpu) * 1e6 / static_cast<double>(*outcome));
        out.flushed += *outcome;
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    out.cpu = cpu_seconds() - cpu_started;
    const auto split = user_and_system_seconds();
    out.user_and_system = {split.first - split_started.first, split.second - split_started.second};
    return out;
}

// The table rows and counters come from the clocks inside flush_backlog(), not from the
// framework's own timing.
void BM_SyncFlush(benchmark::State& state) {
    application();
    for (auto _ : state) {
        state.PauseTiming();
        // Comes before the core because it points WISP_HOME_DIR at the new directory. Being
        // declared first it is destroyed last, so the directory goes only after the client objects
        // have.
        TempHome home;
        Server server;
        auto dispatcher = wisp::bridge::make_core_dispatcher();
        wisp::client::CoreApi core(dispatcher, "main");
        wisp::client::ApiClient api;
        // Without an address there is nobody to ask, so the key stays empty and one test below
        // covers both a server that did not start and a refused key.
        const std::string key = server.base.empty() ? std::string() : server.mint_key();
        if (key.empty() || !fill(home, core)) {
            state.SkipWithError("the stand-in server or the store could not be set up");
            return;
        }
        const wisp::client::StoredCredentials credentials{server.base, key, "sam"};
        state.ResumeTiming();

        const Flush flush = flush_backlog(core, api, credentials);
        if (!flush.failure.empty()) {
            state.SkipWithError(flush.failure.c_str());
            return;
        }
        const double flushed = static_cast<double>(flush.flushed);
        // For example, 10,000 entries in 2 s are 5,000 entries per second, and 1.5 s of CPU for
        // them is 150 µs per entry.
        state.counters["entries_per_s"] = flushed / flush.seconds;
        state.counters["cpu_us_per_entry"] = flush.cpu * 1e6 / flushed;
        char note[96];
        std::snprintf(note, sizeof note, "%.0f entries/s over %zu runs", flushed / flush.seconds,
                      flush.wall_per_entry.size());
        wisp::bench::record("sync flush 10,000 entries: wall per entry", flush.wall_per_entry, note);
        char cpu_note[128];
        std::snprintf(cpu_note, sizeof cpu_note, "whole flush: %.0f µs per entry (user %.0f, system %.0f)",
                      flush.cpu * 1e6 / flushed, flush.user_and_system.first * 1e6 / flushed,
                      flush.user_and_system.second * 1e6 / flushed);
        wisp::bench::record("sync flush 10,000 entries: client CPU per entry", flush.cpu_per_entry, cpu_note);
    }
}
// One iteration is enough, since it flushes the whole backlog and each run inside it adds its own
// sample.
BENCHMARK(BM_SyncFlush)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Built outside the coroutine (GCC 12 mis-compiles JSON built from literals inside one).
wisp::client::CallOptions device_start_options() {
    wisp::client::CallOptions options;
    // The body has to hold an object before the next line dereferences it to add a field.
    options.body = wisp::Json::object();
    (*options.body)["deviceName"] = "Wisp desktop on bench";
    return options;
}

// Takes the address by value so that the coroutine owns it while suspended.
QCoro::Task<std::optional<wisp::Result<wisp::Json>>> device_start(wisp::client::ApiClient& api,
                                                                  std::string base) {
    co_return co_await api.call(std::move(base), wisp::client::endpoints::kCliDeviceStart, {},
                                device_start_options());
}

// Works on its own copy, since sorting would disturb the caller's order. With an even count it
// takes the upper of the two middle values: of 10 samples, the sixth smallest.
double median_of(std::vector<double> samples) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Sign-in and the 10,000-entry flush through Debian's nginx as the TLS terminator (HTTP/2, and
// HTTP/1.1 keep-alive), each beside the same stand-in reached directly. Runs inside
// tests/support/tls-world, which names the three addresses; bench/run starts it.
void BM_SyncThroughTls(benchmark::State& state) {
    application();
    const char* standin = std::getenv("WISP_TLS_STANDIN");
    const char* h2 = std::getenv("WISP_TLS_H2");
    const char* h1 = std::getenv("WISP_TLS_H1");
    if (!standin || !h2 || !h1) {
        state.SkipWithError("runs inside tests/support/tls-world (bench/run starts it)");
        return;
    }
    struct Path {
        const char* label;
        std::string base;
        double goal; // entries per second; 0: none
    };
    // The direct path must stay first: its rate and median batch are the baseline that the notes
    // of the two TLS paths are worked out from.
    const Path paths[] = {
        {"direct", standin, 0}, {"nginx TLS HTTP/2", h2, 8000}, {"nginx TLS HTTP/1.1", h1, 5000}};
    for (auto _ : state) {
        double direct_rate = 0;
        double direct_batch = 0;
        for (const Path& path : paths) {
            // The same world for every path: a fresh stage on the server, a fresh queue here.
            admin_post(standin, "/_admin/reset");
            const std::string key = mint_key(standin);
            const QUrl base(QString::fromStdString(path.base));
            std::vector<double> sign_in;
            for (int i = 0; i < 10; ++i) {
                // A new facility for each sample keeps connections from being carried over. With a
                // shared one, later samples could skip the connection and handshake this row is
                // meant to include.
                wisp::http::Facility fresh(wisp::http::builtInAllowList());
                (void)fresh.admit_server(base);
                wisp::client::ApiClient once(fresh);
                // Started after the facility and client are built, so their construction is not
                // counted.
                const auto started = std::chrono::steady_clock::now();
                const auto answer = *QCoro::waitFor(device_start(once, path.base));
                if (!answer) {
                    state.SkipWithError(answer.failure().message.c_str());
                    return;
                }
                sign_in.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                        .count());
            }
            wisp::bench::record(std::string("sign-in start, new connection: ") + path.label, sign_in,
                                path.goal == 0
                                    ? "device start answered, connection included (plain HTTP)"
                                    : "device start answered, connection and TLS handshake included");

            TempHome home;
            auto dispatcher = wisp::bridge::make_core_dispatcher();
            wisp::client::CoreApi core(dispatcher, "main");
            // Unlike the sign-in samples, one facility serves the whole flush, so its runs can
            // share kept-alive connections.
            wisp::http::Facility facility(wisp::http::builtInAllowList());
            (void)facility.admit_server(base);
            wisp::client::ApiClient api(facility);
            if (key.empty() || !fill(home, core)) {
                state.SkipWithError("the stand-in server or the store could not be set up");
                return;
            }
            const Flush flush = flush_backlog(core, api, {path.base, key, "sam"});
            if (!flush.failure.empty()) {
                state.SkipWithError(flush.failure.c_str());
                return;
            }
            const double rate = static_cast<double>(flush.flushed) / flush.seconds;
            // The median keeps a single slow batch from deciding the comparison with the direct
            // path.
            const double batch = median_of(flush.batch_steps);
            char note[192];
            if (path.goal == 0) {
                direct_rate = rate;
                direct_batch = batch;
                std::snprintf(note, sizeof note, "%.0f entries/s, kept-alive HTTP/1.1 to the stand-in", rate);
            } else {
                // Both medians are in µs: 12,000 against 9,000 direct gives 3.0 ms, within the 5
                // ms goal. The result is negative when the path beats the direct one, which also
                // counts as met.
                const double stall_ms = (batch - direct_batch) / 1000.0;
                std::snprintf(note, sizeof note,
                              "%.0f entries/s (goal >= %.0f: %s; direct %.0f); a batch %.1f ms over direct's "
                              "%.1f ms (stall goal <= 5 ms: %s)",
                              rate, path.goal, rate >= path.goal ? "met" : "NOT met", direct_rate, stall_ms,
                              direct_batch / 1000.0, stall_ms <= 5.0 ? "met" : "NOT met");
            }
            // The samples in this row are whole batch steps, not times per entry as in
            // BM_SyncFlush; the rate per second appears only in the note.
            wisp::bench::record(std::string("sync 10,000, batch step: ") + path.label, flush.batch_steps,
                                note);
        }
    }
}
BENCHMARK(BM_SyncThroughTls)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
