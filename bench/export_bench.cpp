// Export of a large queue: the time to write 100,000 entries (and 1,000 commits with two proofs
// each) in each format, and the peak memory of `wispctl export` for 1,000 and 100,000 entries,
// which stays flat because rows are streamed.
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "store/exporter.h"
#include "store/queue.h"
#include "temp_home.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A home holding `entries` entries with their commits and proofs.
struct TempHome : wisp::bench::TempHome {
    // The base part is built first, so its directory already exists when fill opens the database
    // there.
    explicit TempHome(std::int64_t entries) { fill(entries); }

    // Entries over 100 days, a third on the server; one commit per 100 entries, two proofs each.
    void fill(std::int64_t entries) {
        (void)wisp::queue::open(); // the schema
        sqlite3* db = nullptr;
        sqlite3_open((dir / "queue.sqlite").c_str(), &db);
        // One transaction around all rows; otherwise each insert would be a transaction of its
        // own, which is far slower for 100,000 entries.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* entry = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO local_queue (client_log_id, raw_text, source, github_pr_url, created_at, "
            "synced, commit_local_id) VALUES (?1, ?2, 'desktop', ?3, ?4, ?5, ?6)",
            -1, &entry, nullptr);
        sqlite3_stmt* commit = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO local_commits (id, summary, created_at, commit_type) "
                           "VALUES (?1, 'Shipped the export, \"streamed\"', ?2, 'output')",
                           -1, &commit, nullptr);
        sqlite3_stmt* proof = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO local_proofs (id, commit_local_id, kind, url, created_at) "
                           "VALUES (?1, ?2, 'link', 'https://example.com/proof', ?3)",
                           -1, &proof, nullptr);
        for (std::int64_t i = 0; i < entries; ++i) {
            char stamp[32];
            // Entry 12345 gets 2026-06-12T13:45:00.000Z. The day stays within 1 to 28, so the date
            // exists in every month; the stamps do not rise steadily with i.
            std::snprintf(stamp, sizeof stamp, "2026-%02d-%02dT%02d:%02d:00.000Z", int(1 + (i / 2400) % 12),
                          int(1 + (i / 100) % 28), int((i / 60) % 24), int(i % 60));
            const std::string id = "entry-" + std::to_string(i);
            const std::string commit_id = "commit-" + std::to_string(i / 100);
            // Only the last entry of each hundred carries a commit id and creates that commit:
            // 1,000 entries give 10 commits and 20 proofs, and 990 entries stay without a commit.
            const bool committed = i % 100 == 99;
            // SQLITE_TRANSIENT makes SQLite copy the text, needed for strings that end with this
            // pass; the literals bound with SQLITE_STATIC live as long as the program.
            sqlite3_bind_text(entry, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(entry, 2, "Reviewed the sync patch, left two comments about \"retries\"", -1,
                              SQLITE_STATIC);
            // Every fourth entry has a link. The null must be bound explicitly, because
            // sqlite3_reset keeps the old bindings and the last link would otherwise carry over.
            if (i % 4 == 0)
                sqlite3_bind_text(entry, 3, "https://github.com/octo/app/pull/12", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(entry, 3);
            sqlite3_bind_text(entry, 4, stamp, -1, SQLITE_TRANSIENT);
            // True for 0, 3, 6 and so on, so 334 of 1,000 entries count as synced.
            sqlite3_bind_int(entry, 5, i % 3 == 0);
            if (committed)
                sqlite3_bind_text(entry, 6, commit_id.c_str(), -1, SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(entry, 6);
            sqlite3_step(entry);
            // A statement has to be reset before it can take new bindings and be stepped again.
            sqlite3_reset(entry);
            if (committed) {
                sqlite3_bind_text(commit, 1, commit_id.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(commit, 2, stamp, -1, SQLITE_TRANSIENT);
                sqlite3_step(commit);
                sqlite3_reset(commit);
                for (int p = 0; p < 2; ++p) {
                    // The commit id is part of the proof id, which keeps ids distinct across
                    // commits: commit-7-proof-0, commit-7-proof-1.
                    const std::string proof_id = commit_id + "-proof-" + std::to_string(p);
                    sqlite3_bind_text(proof, 1, proof_id.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(proof, 2, commit_id.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(proof, 3, stamp, -1, SQLITE_TRANSIENT);
                    sqlite3_step(proof);
                    sqlite3_reset(proof);
                }
            }
        }
        // Statements go before the connection, since sqlite3_close refuses to close while any is
        // still open.
        for (sqlite3_stmt* st : {entry, commit, proof})
            sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Counts what would be written, like writing to /dev/null.
class NullBuffer : public std::streambuf {
protected:
    // No put area is set, so single characters arrive here; handing the character back means
    // success.
    int_type overflow(int_type c) override { return c; }
    // Claims the whole block was taken, so the stream never goes into a failed state, and nothing
    // is stored.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

const char* format_name(wisp::exporter::Format f) {
    switch (f) {
    case wisp::exporter::Format::Csv:
        return "csv";
    case wisp::exporter::Format::Markdown:
        return "md";
    // Leaves the switch for the return below, which also serves a value that matches no case.
    case wisp::exporter::Format::Json:
        break;
    }
    return "json";
}

// Peak resident memory (KiB) of `wispctl export --format <format>` writing to /dev/null.
long wispctl_peak_kib(const char* format) {
    // Runs the built command-line program as a separate process and waits for it; every failure on
    // the way gives -1.
    const std::string wispctl = std::string(WISP_BINARY_DIR) + "/src/cli/wispctl";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened in the child before it starts, so the export never reaches the benchmark's own
    // output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // argv takes pointers to writable characters, so the name is copied; the copy lives until the
    // child has been waited for.
    std::string fmt = format;
    char* argv[] = {const_cast<char*>(wispctl.c_str()), const_cast<char*>("export"),
                    const_cast<char*>("--format"), fmt.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, wispctl.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    rusage usage{};
    // wait4 also hands back the resource usage of the process waited for. A child ended by a
    // signal or with a non-zero status has no useful peak and is treated as a failure.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // Linux gives this field in KiB.
    return usage.ru_maxrss;
}

void BM_Export(benchmark::State& state) {
    // The first benchmark argument is cast straight to the enum, so the numbers registered below
    // must match its values.
    const auto format = static_cast<wisp::exporter::Format>(state.range(0));
    const std::int64_t entries = state.range(1);
    // Filled before the loop, so seeding is not timed, and kept until the function ends because
    // the wispctl run further down needs the store as well.
    TempHome home(entries);
    auto db = wisp::queue::open();
    if (!db) {
        state.SkipWithError(db.error().c_str());
        return;
    }
    // Output is dropped in memory, so the samples cover reading and formatting but no disk writes.
    NullBuffer sink;
    std::ostream out(&sink);
    wisp::exporter::Options options;
    options.format = format;
    options.exported_at = "2026-12-13T00:00:00.000Z";
    std::vector<double> samples;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto counts = wisp::exporter::write(*db, options, out);
        auto t1 = Clock::now();
        if (!counts)
            state.SkipWithError(counts.error().c_str());
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    // Run once after the timed loop, so it does not disturb the samples.
    const long peak = wispctl_peak_kib(format_name(format));
    const std::string name =
        std::string("export ") + format_name(format) + ", " + std::to_string(entries) + " entries";
    // The peak goes into the note because the number columns hold times: 25,600 KiB reads as 25
    // MiB. For -1 the integer division gives 0.
    wisp::bench::record(name, samples,
                        "whole export; wispctl peak RSS " + std::to_string(peak / 1024) + " MiB" +
                            (peak < 0 ? " (wispctl not built)" : ""));
}

} // namespace

// Each pair is the format number and the entry count. With five samples the median is the third
// smallest and p90 the largest.
BENCHMARK(BM_Export)
    ->Args({0, 1000})
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
