// The History page with 10,000 commits (20,000 entries, 3,334 proofs, over 400 days): time from the
// first page being asked for to its first paint, and one search keystroke (read, applied and
// painted) for a word most commits hold and for one only a few hold.
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "client/core_api.h"
#include "client/history/history.h"
#include "client/history/history_model.h"
#include "paint_counter.h"
#include "temp_home.h"
#include "views/history/history_page.h"
#include "views/history/history_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <optional>
#include <string>

namespace {

// Fills a temporary store with generated commits, then times how a history listing is read from
// it, put into a model and painted by a real view. One filled store serves all iterations, while
// each iteration builds its own model and view, so that its first paint starts from an empty list.
// Every listing shown goes through the same read-and-apply helper, and a paint counter on the
// view's viewport tells when the result is on screen. Samples gather in vectors outside the loop
// and are recorded only after the last iteration.
constexpr int kCommits = 10000;

// Commits newest last, one every hour or so; each takes two entries, every third has a link proof.
bool fill(const wisp::bench::TempHome& home, wisp::client::CoreApi& core) {
    // The raw inserts below need the tables to exist, so the core is called once before the file
    // is opened directly.
    if (!core.queue_pending_count()) // the schema
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(home.db().c_str(), &db) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle still has to
        // be closed.
        sqlite3_close(db);
        return false;
    }
    // One transaction around all 33,334 inserts; without it each insert would commit by itself and
    // the filling would take far longer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* entry = nullptr;
    sqlite3_stmt* proof = nullptr;
    // The third parameter is a strftime modifier: for commit 1 it is "+57 minutes", which gives
    // 2026-01-01T00:57:00.000Z. Commit 9999 gets 569,943 minutes, almost 396 days after the first.
    sqlite3_prepare_v2(
        db,
        "INSERT INTO local_commits (id, summary, created_at, status, short_hash, commit_type, domain) "
        "VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%S.000Z', '2026-01-01', ?3), ?4, ?5, 'output', "
        "'engineering')",
        -1, &commit, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO local_queue (client_log_id, raw_text, source, created_at, synced, "
                       "commit_local_id) VALUES (?1, ?2, 'desktop', '2026-01-01T00:00:00.000Z', 1, ?3)",
                       -1, &entry, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO local_proofs (id, commit_local_id, kind, url, created_at) "
                       "VALUES (?1, ?2, 'github_pr', ?3, '2026-01-01T00:00:00.000Z')",
                       -1, &proof, nullptr);
    for (int i = 0; i < kCommits; ++i) {
        const std::string id = "history-bench-" + std::to_string(i);
        const std::string summary = "Reworked the layout of screen " + std::to_string(i);
        const std::string offset = "+" + std::to_string(i * 57) + " minutes";
        // The newest 20 commits, 9980 to 9999, stay pending and have no short hash.
        const bool published = i < kCommits - 20;
        // These strings live for one pass of the loop, so SQLite is told to copy them; the
        // literals bound as static need no copy.
        sqlite3_bind_text(commit, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(commit, 2, summary.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(commit, 3, offset.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(commit, 4, published ? "synced" : "pending", -1, SQLITE_STATIC);
        // Resetting a statement keeps its bindings, so the null has to be bound explicitly:
        // otherwise commit 9980 would still carry the hash bound for 9979.
        if (published)
            sqlite3_bind_text(commit, 5, "abc1234", -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(commit, 5);
        sqlite3_step(commit);
        sqlite3_reset(commit);
        for (int e = 0; e < 2; ++e) {
            const std::string eid = id + "-e" + std::to_string(e);
            const std::string text = "step " + std::to_string(e) + " of screen " + std::to_string(i);
            sqlite3_bind_text(entry, 1, eid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(entry, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(entry, 3, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(entry);
            sqlite3_reset(entry);
        }
        // Commits 0, 3, 6 up to 9999 get a proof, which makes 3,334.
        if (i % 3 == 0) {
            const std::string pid = id + "-p";
            const std::string url = "https://github.com/octo/app/pull/" + std::to_string(i + 1);
            sqlite3_bind_text(proof, 1, pid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(proof, 2, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(proof, 3, url.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(proof);
            sqlite3_reset(proof);
        }
    }
    // The statements go before the connection, since sqlite3_close refuses to close one that still
    // has unfinalized statements.
    sqlite3_finalize(commit);
    sqlite3_finalize(entry);
    sqlite3_finalize(proof);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Members are initialised in the order declared, and that order matters: the core takes the
// dispatcher, and the filling, which runs as the initialiser of the last member, uses both the
// home and the core.
struct Setup {
    wisp::bench::TempHome home;
    wisp::bridge::Dispatcher dispatcher = wisp::bridge::make_core_dispatcher();
    wisp::client::CoreApi core{dispatcher, "main"};
    bool ok = fill(home, core);
};

// One read of the listing as the page makes it, applied to the model.
bool show(wisp::client::CoreApi& core, wisp::client::HistoryModel& model, const QString& words) {
    wisp::client::HistoryFilter filter;
    filter.words = words;
    auto page = wisp::client::read_history_page(core, filter, model.time_zone(), std::nullopt,
                                                wisp::views::HistoryPageView::kPageSize);
    // A failed read leaves the model with the listing it had.
    if (!page)
        return false;
    model.set_commits(std::move(page->commits), page->more);
    return true;
}

void BM_HistoryPaintAndSearch(benchmark::State& state) {
    // The cast gives null both for a plain QCoreApplication and for no application at all; widgets
    // can be created in neither case.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    Setup setup;
    if (!setup.ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    std::vector<double> first_paint, common_word, rare_word, reads;
    for (auto _ : state) {
        wisp::client::HistoryModel model;
        wisp::views::HistoryView view(model);
        view.resize(760, 640);
        view.show();
        // Waiting here keeps the cost of creating and mapping the window out of the first-paint
        // sample.
        if (!QTest::qWaitForWindowExposed(&view)) {
            state.SkipWithError("the list was never shown");
            return;
        }
        wisp::bench::PaintCounter counter;
        view.viewport()->installEventFilter(&counter);
        // Counts the model's change signals, so that a search which altered nothing can be told
        // from one that needs a repaint.
        int changes = 0;
        const auto changed = [&changes] { ++changes; };
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &view, changed);
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &view, changed);
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &view, changed);
        QObject::connect(&model, &QAbstractItemModel::modelReset, &view, changed);
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &view, changed);

        // Runs across the read, the model update and the paint, so the first-paint sample includes
        // the query.
        QElapsedTimer timer;
        timer.start();
        if (!show(setup.core, model, {})) {
            state.SkipWithError("the history could not be read");
            return;
        }
        const auto painted = wisp::bench::until_painted(counter, timer);
        if (!painted) {
            state.SkipWithError("the first page was never painted");
            return;
        }
        first_paint.push_back(*painted);

        // The same read once more with its result dropped, to show how much of the first-paint
        // figure is reading.
        QElapsedTimer read;
        read.start();
        (void)wisp::client::read_history_page(setup.core, {}, model.time_zone(), std::nullopt,
                                              wisp::views::HistoryPageView::kPageSize);
        reads.push_back(double(read.nsecsElapsed()) / 1000.0);

        // A keystroke: the search is read again and the new listing painted.
        for (const auto& [words, samples] : {std::pair{QStringLiteral("layout"), &common_word},
                                             std::pair{QStringLiteral("screen 9876"), &rare_word}}) {
            QElapsedTimer key;
            key.start();
            const int changes_before = changes;
            show(setup.core, model, words);
            // A search that leaves the listing as it was (the common word is in every commit of the
            // first page) changes no row, and the list has nothing to paint again.
            std::optional<double> searched;
            // With no change signal no paint is due, and waiting for one would end as a failure;
            // the sample then covers the read, the apply and one turn of the event loop.
            if (changes == changes_before) {
                QCoreApplication::processEvents();
                searched = double(key.nsecsElapsed()) / 1000.0;
            } else {
                searched = wisp::bench::until_painted(counter, key);
            }
            if (!searched) {
                state.SkipWithError("a search was never painted");
                return;
            }
            samples->push_back(*searched);
            // Puts the unfiltered listing back after the sample is taken, and lets its repaint run
            // before the next word's timer starts.
            show(setup.core, model, {});
            QCoreApplication::processEvents();
        }
    }
    wisp::bench::record("history 10,000 commits: first page to first paint", first_paint, "goal < 100 ms");
    wisp::bench::record("history 10,000 commits: reading the first page", reads, "history_page, 100 commits");
    wisp::bench::record("history 10,000 commits: search keystroke, common word", common_word,
                        "goal < 50 ms; read + apply (+ paint when rows change)");
    wisp::bench::record("history 10,000 commits: search keystroke, rare words", rare_word,
                        "goal < 50 ms; scans every commit");
}
// The benchmark's own time per iteration also includes window set-up and the restoring reads; the
// recorded rows come from the timers inside the loop.
BENCHMARK(BM_HistoryPaintAndSearch)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
