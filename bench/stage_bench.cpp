// The capture path: stage_micro_log through the dispatcher (open, schema batch, column checks,
// insert, waiting count, close) against the floor, a bare prepared INSERT on an open WAL
// connection, with 1,000, 10,000 and 100,000 rows already queued. A capture reaches the disk
// before it is answered (synchronous FULL); the price of that shows beside the same command on a
// memory file system, where nothing waits for the disk, and beside the floor with either setting.
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "store/idle_connection.h"
#include "store/queue.h"
#include "temp_home.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Times one capture at several layers: the whole command, the same command on a memory file system
// or beside a held idle connection, a bare INSERT, a lone disk flush and a whole wispctl process.
// The database benchmarks first make a temporary home and let fill() create and load the queue,
// untimed, then take one sample per iteration. Samples go to record() under a row name, and
// ratios() pairs two such names. A pair may name a row that a later benchmark records, since main
// prints the table after all have run, so the names must match to the letter.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using wisp::bench::TempHome;

// Callers pass a new `id` for each capture by counting up ("bench-0", "bench-1"), so that no
// iteration repeats an earlier entry.
wisp::bridge::Request stage_request(const std::string& id) {
    wisp::bridge::Request r;
    r.command = "stage_micro_log";
    r.args = {
        {"clientLogId", id}, {"rawText", "  shipped the capture bar benchmark  "}, {"githubPrUrl", nullptr}};
    return r;
}

// Creates the database through the real command, then fills it to `rows` rows in one transaction.
void fill(const TempHome& home, const wisp::bridge::Dispatcher& d, std::int64_t rows) {
    // This dispatch has to come first: it creates the table that the direct INSERT below writes
    // to, and it supplies the first of the `rows` rows. If it fails no figure would mean anything,
    // so the whole program ends.
    auto first = d.dispatch(stage_request("seed-0"));
    if (!first.ok()) {
        std::fprintf(stderr, "stage_micro_log failed: %s\n", first.text().c_str());
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(home.db().c_str(), &db);
    // Without one enclosing transaction each INSERT would commit by itself, and seeding 100,000
    // rows would take as many commits.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO local_queue (client_log_id, raw_text, source, artifact_id, github_pr_url, "
        "created_at, synced) VALUES (?1, 'seeded entry', 'desktop', NULL, NULL, "
        "'2026-01-01T00:00:00.000Z', ?2)",
        -1, &st, nullptr);
    // Starts at 1 because "seed-0" is already queued. For 1,000 rows it adds 999: 500 with an odd
    // number, marked synced, and 499 with an even one, left waiting.
    for (std::int64_t i = 1; i < rows; ++i) {
        std::string id = "seed-" + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, as `id` is destroyed at the end of each
        // pass.
        sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i % 2); // half of them already on the server
        sqlite3_step(st);
        // A statement that has been stepped must be reset before its parameters can be bound again
        // on the next pass.
        sqlite3_reset(st);
    }
    // The statement is finalized before the close, because sqlite3_close refuses a connection that
    // still has statements.
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Builds the row names that record() and ratios() share: "floor, synchronous FULL" with 1000 gives
// "floor, synchronous FULL, 1000 rows". Some pairs below spell that result out by hand, so a
// change of format here must be made there too.
std::string label(const char* what, std::int64_t rows) {
    return std::string(what) + ", " + std::to_string(rows) + " rows";
}

// The queue grows while it is measured: with 400 iterations, the 1,000-row case ends at 1,400
// rows. The row name gives the size at the start.
void BM_StageMicroLog(benchmark::State& state) {
    TempHome home;
    const auto d = wisp::bridge::make_core_dispatcher();
    const std::int64_t rows = state.range(0);
    fill(home, d, rows);
    std::vector<double> samples;
    std::int64_t n = 0;
    for (auto _ : state) {
        // The request is built before the clock starts, so the figure covers the dispatch alone.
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
    // BM_FloorInsert records the second row of this pair, in its run with synchronous NORMAL, so
    // both benchmarks need the same row counts among their arguments.
    wisp::bench::ratios().emplace_back(label("stage_micro_log via dispatcher", rows),
                                       label("floor: prepared INSERT, open WAL", rows));
}

// The same command where the disk never makes it wait: what a capture would cost without durability.
void BM_StageMicroLogInMemory(benchmark::State& state) {
    if (!fs::is_directory("/dev/shm")) {
        state.SkipWithError("no memory file system at /dev/shm");
        return;
    }
    // Only the place of the home differs from BM_StageMicroLog. The steps and the timed span are
    // the same, so the ratio below shows what the disk adds.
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
    // The durable row is the numerator here: a ratio of 5 would mean that the capture on disk
    // takes five times as long.
    wisp::bench::ratios().emplace_back(label("stage_micro_log via dispatcher", rows),
                                       label("stage_micro_log, memory file system", rows));
}

// A pause between captures, as between a user's captures, long enough for the idle connection to
// find its quiet moment; it is not part of any figure.
constexpr auto kAppQuiet = std::chrono::milliseconds(10);
// Must stay longer than kAppQuiet: 25 ms against 10 ms leaves 15 ms after the quiet time has
// passed. Over 200 captures the pauses add five seconds to the run.
constexpr auto kBetweenCaptures = std::chrono::milliseconds(25);

// A bare prepared insert into the queue at `path`, on a connection held open: the floor that the
// app's capture is compared with (durable: synchronous FULL, as the store's connections).
class BareInsert {
public:
    BareInsert(const fs::path& path, bool durable) {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db,
                     durable ? "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                             : "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db,
                           "INSERT OR IGNORE INTO local_queue (client_log_id, raw_text, source, artifact_id, "
                           "github_pr_url, created_at, synced) VALUES (?1, ?2, 'desktop', NULL, NULL, ?3, 0)",
                           -1, &m_insert, nullptr);
    }
    ~BareInsert() {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    BareInsert(const BareInsert&) = delete;
    BareInsert& operator=(const BareInsert&) = delete;

    // The time one insert took, in µs; negative when it failed.
    double insert(const std::string& id) {
        auto t0 = Clock::now();
        sqlite3_bind_text(m_insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 2, "shipped the capture bar benchmark", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_insert, 3, "2026-01-01T00:00:00.000Z", -1, SQLITE_STATIC);
        const int rc = sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        auto t1 = Clock::now();
        return rc == SQLITE_DONE ? std::chrono::duration<double, std::micro>(t1 - t0).count() : -1.0;
    }
    const char* error() const { return sqlite3_errmsg(m_db); }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

void BM_FloorInsert(benchmark::State& state) {
    TempHome home;
    const auto d = wisp::bridge::make_core_dispatcher();
    const std::int64_t rows = state.range(0);
    const bool durable = state.range(1) != 0;
    // Paused as the app's row is between its captures: a disk that has been idle for a moment
    // flushes more slowly than one flushing back to back, so this is the floor that row compares to.
    const bool paused = state.range(2) != 0;
    fill(home, d, rows);
    BareInsert floor(home.db(), durable);
    std::vector<double> samples;
    std::int64_t n = 0;
    for (auto _ : state) {
        const double us = floor.insert("floor-" + std::to_string(n++));
        if (us < 0)
            state.SkipWithError(floor.error());
        samples.push_back(us);
        if (paused)
            std::this_thread::sleep_for(kBetweenCaptures);
    }
    if (paused) {
        wisp::bench::record(label("floor, synchronous FULL, paused like the app", rows), samples,
                            "bare durable insert, 25 ms between inserts");
    } else if (durable) {
        wisp::bench::record(label("floor, synchronous FULL", rows), samples,
                            "bare durable insert (one flush)");
        wisp::bench::ratios().emplace_back(label("floor, synchronous FULL", rows),
                                           label("floor: prepared INSERT, open WAL", rows));
    } else {
        wisp::bench::record(label("floor: prepared INSERT, open WAL", rows), samples,
                            "bare insert, synchronous NORMAL");
    }
}

// The command as the app runs it: the app holds its idle connection for its whole life. Each
// capture is followed, after the same pause, by the bare durable insert into a copy of the same
// queue on the same disk, so that both meet the disk in the same state: its speed drifts over a run
// by more than the difference being measured.
void BM_StageMicroLogApp(benchmark::State& state) {
    TempHome home;
    const auto d = wisp::bridge::make_core_dispatcher();
    const std::int64_t rows = state.range(0);
    fill(home, d, rows);
    std::error_code copied;
    fs::copy_file(home.db(), home.dir / "floor.sqlite", copied); // the WAL is gone with the last close
    if (copied) {
        state.SkipWithError("cannot copy the queue for the floor");
        return;
    }
    BareInsert floor(home.dir / "floor.sqlite", true);
    auto held = wisp::db::IdleConnection::open(kAppQuiet);
    if (!held) {
        state.SkipWithError(held.error().c_str());
        return;
    }
    std::vector<double> samples;
    std::vector<double> floors;
    std::vector<double> counts;
    std::vector<double> scans;
    std::int64_t n = 0;
    wisp::bridge::Request count;
    count.command = "queue_pending_count";
    for (auto _ : state) {
        const std::string id = "app-" + std::to_string(n++);
        auto request = stage_request(id);
        auto t0 = Clock::now();
        auto response = d.dispatch(request);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(response);
        if (!response.ok())
            state.SkipWithError(response.text().c_str());
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        auto c0 = Clock::now();
        auto counted = d.dispatch(count);
        counts.push_back(std::chrono::duration<double, std::micro>(Clock::now() - c0).count());
        benchmark::DoNotOptimize(counted);
        // What the count costs when it has to be counted: every row of local_queue read.
        if (auto db = wisp::queue::open()) {
            auto s0 = Clock::now();
            auto scanned = wisp::queue::waiting_count(*db);
            scans.push_back(std::chrono::duration<double, std::micro>(Clock::now() - s0).count());
            benchmark::DoNotOptimize(scanned);
        }
        std::this_thread::sleep_for(kBetweenCaptures);
        const double bare = floor.insert(id);
        if (bare < 0)
            state.SkipWithError("the bare insert failed");
        floors.push_back(bare);
        std::this_thread::sleep_for(kBetweenCaptures);
    }
    const auto name = label("stage_micro_log, app (idle connection held)", rows);
    const auto in_turn = label("floor, synchronous FULL, in turn with the app", rows);
    wisp::bench::record(name, samples, "whole command, durable");
    wisp::bench::record(in_turn, floors, "bare durable insert, each after one capture");
    wisp::bench::record(label("queue_pending_count, app", rows), counts,
                        "whole command, nothing changed since");
    wisp::bench::record(label("waiting count, counted", rows), scans,
                        "its three scans, on an open connection");
    wisp::bench::ratios().emplace_back(name, in_turn);
    wisp::bench::ratios().emplace_back(name, label("floor, synchronous FULL", rows));
    wisp::bench::ratios().emplace_back(name, label("floor, synchronous FULL, paused like the app", rows));
}

// One flush of a small file on the disk the home directory is on: what no durable write beats.
void BM_Fdatasync(benchmark::State& state) {
    TempHome home;
    // The probe file lies in the temporary home, so the flush meets the same disk as the database
    // in the other benchmarks that use the default home.
    const int fd = ::open((home.dir / "flush-probe").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create a file in the home directory");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // Writing at offset 0 replaces the same four bytes each time, so after the first pass the
        // file no longer grows and the flush has no new size to store. The flush is tried only
        // when all four bytes were written.
        const bool ok = ::pwrite(fd, "wisp", 4, 0) == 4 && ::fdatasync(fd) == 0;
        auto t1 = Clock::now();
        if (!ok)
            state.SkipWithError("write or fdatasync failed");
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ::close(fd);
    wisp::bench::record("fdatasync of a small file, same disk", samples, "the physical floor");
    // These names are written out rather than built with label(), and they rely on the 1,000-row
    // cases of BM_FloorInsert and BM_StageMicroLogApp being registered.
    wisp::bench::ratios().emplace_back("floor, synchronous FULL, 1000 rows",
                                       "fdatasync of a small file, same disk");
    wisp::bench::ratios().emplace_back("stage_micro_log, app (idle connection held), 1000 rows",
                                       "fdatasync of a small file, same disk");
}

// Runs wispctl with `args` and waits for it; false when it could not run or failed.
bool run_wispctl(std::vector<std::string> args) {
    static const std::string path = std::string(WISP_BINARY_DIR) + "/src/cli/wispctl";
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (auto& a : args)
        argv.push_back(a.data());
    // The argument list must end with a null pointer, which is how the new process finds its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output to /dev/null, which keeps it out of the benchmark's own
    // output; its error messages still show.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // The path is used as given, with no search through PATH, and the child inherits this
    // process's environment.
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A start can also fail inside the child, which then exits with 127, so a zero result from
    // posix_spawn is not enough. A child ended by a signal counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// `wispctl stage` from a terminal while the app runs: the whole process, start to exit, beside
// the same program started only to print its version.
void BM_WispctlStage(benchmark::State& state) {
    TempHome home;
    const auto d = wisp::bridge::make_core_dispatcher();
    fill(home, d, 1000);
    auto held = wisp::db::IdleConnection::open(kAppQuiet);
    if (!held) {
        state.SkipWithError(held.error().c_str());
        return;
    }
    std::vector<double> stage, version;
    for (auto _ : state) {
        // The two processes run back to back and share t1 as the end of one span and the start of
        // the next. Each span covers starting the process, its work and the wait for its exit.
        auto t0 = Clock::now();
        const bool staged = run_wispctl({"stage", "shipped the capture bar benchmark"});
        auto t1 = Clock::now();
        const bool printed = run_wispctl({"--version"});
        auto t2 = Clock::now();
        // Leaves before anything is recorded, so a failed run adds neither rows nor a ratio to the
        // table.
        if (!staged || !printed) {
            state.SkipWithError("wispctl failed");
            return;
        }
        stage.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        version.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        std::this_thread::sleep_for(kBetweenCaptures);
    }
    wisp::bench::record("wispctl stage, 1000 rows (whole process)", stage, "app running");
    wisp::bench::record("wispctl --version (process start and exit)", version, "floor for the row above");
    wisp::bench::ratios().emplace_back("wispctl stage, 1000 rows (whole process)",
                                       "wispctl --version (process start and exit)");
}

} // namespace

BENCHMARK(BM_StageMicroLogApp)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fdatasync)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WispctlStage)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageMicroLog)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageMicroLogInMemory)->Arg(1000)->Iterations(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorInsert)
    ->Args({1000, 0, 0})
    ->Args({10000, 0, 0})
    ->Args({100000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({10000, 1, 0})
    ->Args({100000, 1, 0})
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorInsert)
    ->Args({1000, 1, 1})
    ->Args({10000, 1, 1})
    ->Args({100000, 1, 1})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);
