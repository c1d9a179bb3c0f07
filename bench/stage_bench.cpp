// The capture path: stage_micro_log through the dispatcher (open, schema batch, column checks,
// insert, waiting count, close) against the floor, a bare prepared INSERT on an open WAL
// connection, with 1,000, 10,000 and 100,000 rows already queued. A capture reaches the disk
// before it is answered (synchronous FULL); the price of that shows beside the same command on a
// memory file system, where nothing waits for the disk, and beside the floor with either setting.
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "temp_home.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using wisp::bench::TempHome;

wisp::bridge::Request stage_request(const std::string& id) {
    wisp::bridge::Request r;
    r.command = "stage_micro_log";
    r.args = {
        {"clientLogId", id}, {"rawText", "  shipped the capture bar benchmark  "}, {"githubPrUrl", nullptr}};
    return r;
}

// Creates the database through the real command, then fills it to `rows` rows in one transaction.
void fill(const TempHome& home, const wisp::bridge::Dispatcher& d, std::int64_t rows) {
    auto first = d.dispatch(stage_request("seed-0"));
    if (!first.ok()) {
        std::fprintf(stderr, "stage_micro_log failed: %s\n", first.text().c_str());
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(home.db().c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO local_queue (client_log_id, raw_text, source, artifact_id, github_pr_url, "
        "created_at, synced) VALUES (?1, 'seeded entry', 'desktop', NULL, NULL, "
        "'2026-01-01T00:00:00.000Z', ?2)",
        -1, &st, nullptr);
    for (std::int64_t i = 1; i < rows; ++i) {
        std::string id = "seed-" + std::to_string(i);
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i % 2); // half of them already on the server
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::string label(const char* what, std::int64_t rows) {
    return std::string(what) + ", " + std::to_string(rows) + " rows";
}

void BM_StageMicroLog(benchmark::State& state) {
    TempHome home;
    const auto d = wisp::bridge::make_core_dispatcher();
    const std::int64_t rows = state.range(0);
    fill(home, d, rows);
    std::vector<double> samples;
    std::int64_t n = 0;
    for (auto _ : state) {
        auto request = stage_request("bench-" + std::to_string(n++));
        auto t0 = Clock::now();
        auto response = d.dispatch(request);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(response);
        if (!response.ok())
            state.SkipWithError(response.text().c_str());
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    wisp::bench::record(label("stage_micro_log via dispatcher", rows), samples,
                        "whole command, durable (synchronous FULL)");
    wisp::bench::ratios().emplace_back(label("stage_micro_log via dispatcher", rows),
                                       label("floor: prepared INSERT, open WAL", rows));
}

// The same command where the disk never makes it wait: what a capture would cost without durability.
void BM_StageMicroLogInMemory(benchmark::State& state) {
    if (!fs::is_directory("/dev/shm")) {
        state.SkipWithError("no memory file system at /dev/shm");
        return;
    }
    TempHome home("/dev/shm");
    const auto d = wisp::bridge::make_core_dispatcher();
    const std::int64_t rows = state.range(0);
    fill(home, d, rows);
    std::vector<double> samples;
    std::int64_t n = 0;
    for (auto _ : state) {
        auto request = stage_request("bench-" + std::to_string(n++));
        auto t0 = Clock::now();
        auto response = d.dispatch(request);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(response);
        if (!response.ok())
            state.SkipWithError(response.text().c_str());
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    wisp::bench::record(label("stage_micro_log, memory file system", rows), samples,
                        "no wait for the disk: not durable");
    wisp::bench::ratios().emplace_back(label("stage_micro_log via dispatcher", rows),
                                       label("stage_micro_log, memory file system", rows));
}

void BM_FloorInsert(benchmark::State& state) {
    TempHome home;
    const auto d = wisp::bridge::make_core_dispatcher();
    const std::int64_t rows = state.range(0);
    const bool durable = state.range(1) != 0;
    fill(home, d, rows);
    sqlite3* db = nullptr;
    sqlite3_open(home.db().c_str(), &db);
    sqlite3_exec(db,
                 durable ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                         : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT OR IGNORE INTO local_queue (client_log_id, raw_text, source, artifact_id, "
                       "github_pr_url, created_at, synced) VALUES (?1, ?2, 'desktop', NULL, NULL, ?3, 0)",
                       -1, &st, nullptr);
    std::vector<double> samples;
    std::int64_t n = 0;
    for (auto _ : state) {
        std::string id = "floor-" + std::to_string(n++);
        auto t0 = Clock::now();
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, "shipped the capture bar benchmark", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "2026-01-01T00:00:00.000Z", -1, SQLITE_STATIC);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        auto t1 = Clock::now();
        if (rc != SQLITE_DONE)
            state.SkipWithError(sqlite3_errmsg(db));
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (durable) {
        wisp::bench::record(label("floor, synchronous FULL", rows), samples,
                            "bare insert that reaches the disk");
        wisp::bench::ratios().emplace_back(label("floor, synchronous FULL", rows),
                                           label("floor: prepared INSERT, open WAL", rows));
    } else {
        wisp::bench::record(label("floor: prepared INSERT, open WAL", rows), samples,
                            "bare insert, synchronous NORMAL");
    }
}

} // namespace

BENCHMARK(BM_StageMicroLog)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageMicroLogInMemory)->Arg(1000)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorInsert)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
