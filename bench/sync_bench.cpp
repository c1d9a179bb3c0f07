// Sync throughput: 10,000 staged entries flushed to the stand-in server on loopback by consecutive
// synchronisation runs (1,000 entries a run, each with its reconciliation and renewals), as entries
// per second and client CPU per entry. The server runs in its own process, so the CPU figure is the
// client's alone (core commands included).
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "client/api.h"
#include "client/core_api.h"
#include "client/sync.h"
#include "temp_home.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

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
// Size of the fixture and also where the flush loop stops. At 1,000 entries a run the 10,000
// entries give ten runs, so ten samples in each recorded row.
constexpr std::int64_t kEntries = 10000;

QCoreApplication& application() {
    // QCoreApplication keeps references to argc and argv, so these are static and stay valid as
    // long as the application does.
    static int argc = 1;
    static char name[] = "wisp_bench";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process. One that another benchmark has already created
    // is reused, and one created here is never deleted.
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// User and system CPU of the whole process (all its threads), in seconds.
std::pair<double, double> user_and_system_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        // Joins whole seconds and microseconds: 2 s and 500,000 µs give 2.5.
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// CPU time of all threads as a single figure with a nanosecond field, used for the per-run samples
// and the total. The getrusage figures only supply the split into user and system time.
double cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Owns the server process for one iteration. An empty base means it did not start or printed no
// address in time, and callers must check that before using mint_key.
struct Server {
    QProcess process;
    std::string base;
    Server() {
        process.setProgram(QStringLiteral(WISP_BINARY_DIR "/tools/standin-server/standin-server"));
        // Port 0 lets the system pick a free port, so the real address is known only from the
        // first line the server prints.
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--admin")});
        process.start();
        // The line may already have arrived while waiting for the start. waitForReadyRead reports
        // only new data, so without the canReadLine test it could sit out its ten seconds with the
        // answer in the buffer.
        if (process.waitForStarted(10000) && (process.canReadLine() || process.waitForReadyRead(10000)))
            base = QString::fromUtf8(process.readLine()).trimmed().toStdString();
    }
    ~Server() {
        process.terminate();
        // A polite stop gets five seconds before the kill. The last wait collects the killed
        // process, and returns at once if it had already ended.
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
    // Asks the server's admin endpoint for an API key and blocks in a local event loop until the
    // reply finishes. A failed request or an unusable answer gives an empty string.
    std::string mint_key() {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(QString::fromStdString(base + "/_admin/keys")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = network.post(request, QByteArrayLiteral("{}"));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // With exceptions turned off, a body that is not JSON parses to a discarded value, which
        // is_object rejects. An empty body after a network error ends the same way.
        const auto answer = wisp::Json::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        return answer.is_object() && answer.contains("apiKey") ? answer["apiKey"].get<std::string>()
                                                               : std::string();
    }
};

using wisp::bench::TempHome;

// Creates the database through the core, then stages the entries in one transaction.
bool fill(const TempHome& home, wisp::client::CoreApi& core) {
    // Only success matters here, not the count. insert_entries opens the file with plain SQLite
    // and needs the local_queue table to exist already.
    if (!core.queue_pending_count())
        return false;
    return wisp::bench::insert_entries(home.db(), kEntries, "desktop", [](std::int64_t i) {
        // The index keeps the ids distinct, from bench-entry-0 to bench-entry-9999. The empty link
        // is stored as NULL.
        return wisp::bench::SeedEntry{"bench-entry-" + std::to_string(i),
                                      "shipped part " + std::to_string(i) + " of the sync benchmark",
                                      {}};
    });
}

// QCoro's blocking wait needs a default-constructible result.
QCoro::Task<std::optional<wisp::Result<std::int64_t>>> run_once(wisp::client::CoreApi& core,
                                                                wisp::client::ApiClient& api,
                                                                wisp::client::StoredCredentials credentials) {
    // The credentials were taken by value, so the coroutine's frame holds its own copy while it is
    // suspended.
    co_return co_await wisp::client::run_sync(core, api, std::move(credentials));
}

void BM_SyncFlush(benchmark::State& state) {
    // The process, the network classes and the event loops below all need an application object
    // first.
    application();
    for (auto _ : state) {
        state.PauseTiming();
        // The home comes first because it sets WISP_HOME_DIR, which has to point at the new
        // directory before the core opens its store. Being declared first it is also destroyed
        // last, so the directory goes only after the client objects and the server.
        TempHome home;
        Server server;
        auto dispatcher = wisp::bridge::make_core_dispatcher();
        wisp::client::CoreApi core(dispatcher, "main");
        wisp::client::ApiClient api;
        // Without an address there is nothing to post to, so the key stays empty and the one check
        // below covers both failures.
        const std::string key = server.base.empty() ? std::string() : server.mint_key();
        if (key.empty() || !fill(home, core)) {
            state.SkipWithError("the stand-in server or the store could not be set up");
            return;
        }
        const wisp::client::StoredCredentials credentials{server.base, key, "sam"};
        state.ResumeTiming();

        std::vector<double> wall_per_entry;
        std::vector<double> cpu_per_entry;
        std::int64_t flushed = 0;
        const auto started = std::chrono::steady_clock::now();
        const double cpu_started = cpu_seconds();
        const auto split_started = user_and_system_seconds();
        while (flushed < kEntries) {
            const auto run_started = std::chrono::steady_clock::now();
            const double run_cpu = cpu_seconds();
            // The star unwraps the optional that waitFor needed. What remains is the run's own
            // result: a number of entries or a failure.
            const auto outcome = *QCoro::waitFor(run_once(core, api, credentials));
            // A run that flushed nothing has to end the benchmark: flushed would not grow, so the
            // loop could go on for ever, and the divisions below would be by zero.
            if (!outcome || *outcome == 0) {
                state.SkipWithError(outcome ? "a run flushed nothing" : outcome.failure().message.c_str());
                return;
            }
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - run_started)
                    .count();
            // One sample per run, averaged over its entries: 500,000 µs for 1,000 entries is
            // recorded as 500 µs.
            wall_per_entry.push_back(us / static_cast<double>(*outcome));
            // Seconds to microseconds per entry: 0.2 s of CPU over 1,000 entries gives 200 µs.
            cpu_per_entry.push_back((cpu_seconds() - run_cpu) * 1e6 / static_cast<double>(*outcome));
            flushed += *outcome;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The totals span the whole loop, including the little work between runs, so they can
        // differ slightly from the mean of the samples.
        const double cpu = cpu_seconds() - cpu_started;
        const auto split = user_and_system_seconds();
        const double user_us = (split.first - split_started.first) * 1e6 / static_cast<double>(flushed);
        const double system_us = (split.second - split_started.second) * 1e6 / static_cast<double>(flushed);
        state.counters["entries_per_s"] = static_cast<double>(flushed) / seconds;
        state.counters["cpu_us_per_entry"] = cpu * 1e6 / static_cast<double>(flushed);
        char note[96];
        std::snprintf(note, sizeof note, "%.0f entries/s over %zu runs",
                      static_cast<double>(flushed) / seconds, wall_per_entry.size());
        wisp::bench::record("sync flush 10,000 entries: wall per entry", wall_per_entry, note);
        char cpu_note[128];
        std::snprintf(cpu_note, sizeof cpu_note, "whole flush: %.0f µs per entry (user %.0f, system %.0f)",
                      cpu * 1e6 / static_cast<double>(flushed), user_us, system_us);
        wisp::bench::record("sync flush 10,000 entries: client CPU per entry", cpu_per_entry, cpu_note);
    }
}
// One iteration is enough, since a flush already yields a sample per run and each iteration needs
// a new server and a full store. Real time is used because much of a run is spent waiting for
// another process.
BENCHMARK(BM_SyncFlush)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
