// The Home page with 10,000 staged entries: time from the list's data arriving to the first paint,
// a refresh after one more entry is staged (applied to the shown list and painted), and the heap
// that 10,000 entries take in the page (the data cache's copy, the model and the view).
#include "bench_table.h"
#include "bridge/dispatcher.h"
#include "client/cache/readers.h"
#include "client/core_api.h"
#include "client/home/staged_edit.h"
#include "client/home/staged_list_model.h"
#include "client/server/api.h"
#include "events/event_bus.h"
#include "paint_counter.h"
#include "shell/store_watch.h"
#include "store/idle_connection.h"
#include "temp_home.h"
#include "views/home/home_page.h"
#include "views/home/staged_list.h"
#include "views/window_context.h"

#include <QAccessible>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
// The memory benchmark also waits for this many rows. The row names spell the number out and do
// not follow it.
constexpr int kEntries = 10000;

using wisp::bench::TempHome;

// The entries go in with one transaction; every fifth carries a link.
bool fill(const TempHome& home, wisp::client::CoreApi& core, int count = kEntries) {
    if (!core.queue_pending_count()) // the schema
        return false;
    return wisp::bench::insert_entries(home.db(), count, "overlay", [](std::int64_t i) {
        return wisp::bench::SeedEntry{
            "home-bench-" + std::to_string(i),
            "reviewed the staging list row " + std::to_string(i) + " and fixed its layout",
            i % 5 == 0 ? "https://github.com/octo/app/pull/" + std::to_string(i + 1) : std::string()};
    });
}

struct Setup {
    explicit Setup(int count = kEntries) : ok(fill(home, context.core(), count)) {}
    TempHome home;
    wisp::bridge::Dispatcher dispatcher = wisp::bridge::make_core_dispatcher();
    wisp::client::ApiClient api;
    wisp::EventBus bus;
    wisp::views::WindowContext context{dispatcher, bus, api, QStringLiteral("main")};
    bool ok;
};

// Result has no empty state, which QCoro::waitFor needs; the read lands in an optional instead.
QCoro::Task<> read_into(wisp::client::CoreApi* core, std::optional<wisp::Result<wisp::Json>>* out) {
    // Both pointers are used after the coroutine resumes, so what they point to must outlive the
    // task.
    out->emplace(co_await wisp::client::staged_reader(*core));
}

// Turns the asynchronous read into a blocking one by running the event loop until the result has
// landed. A failed read gives an empty array, which looks the same as an empty queue.
wisp::Json read_list(wisp::client::CoreApi& core) {
    std::optional<wisp::Result<wisp::Json>> list;
    // The task is held in a variable declared after `list`, so `list` is still there for as long
    // as the task is.
    auto reading = read_into(&core, &list);
    while (!list)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return *list ? **list : wisp::Json::array();
}

// Shows the list at the size the rows are measured at; false when it never came on screen.
bool show_list(wisp::views::StagedList& list) {
    list.resize(900, 640);
    list.show();
    return QTest::qWaitForWindowExposed(&list);
}

// The time from handing the model a list until the view has painted it, in µs.
// The list as the data cache hands it over (shared, as the Home page passes it on).
std::optional<double> apply_and_paint(wisp::client::StagedListModel& model,
                                      const wisp::client::CachedJson& data,
                                      wisp::bench::PaintCounter& counter) {
    QElapsedTimer timer;
    timer.start();
    model.set_list(data, QDateTime::currentDateTimeUtc());
    return wisp::bench::until_painted(counter, timer);
}

void BM_HomeFirstPaint(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    Setup setup;
    if (!setup.ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    auto& core = setup.context.core();
    const wisp::client::CachedJson data(read_list(core));
    std::vector<double> first_paint;
    std::vector<double> refresh;
    std::vector<double> reads;
    for (auto _ : state) {
        wisp::client::StagedListModel model;
        wisp::views::StagedList list(model, setup.context);
        if (!show_list(list)) {
            state.SkipWithError("the list was never shown");
            return;
        }
        wisp::bench::PaintCounter counter;
        list.viewport()->installEventFilter(&counter);

        const auto painted = apply_and_paint(model, data, counter);
        if (!painted) {
            state.SkipWithError("the list was never painted");
            return;
        }
        first_paint.push_back(*painted);

        // One more entry staged: the new list is read again and applied as differences.
        for (int i = 0; i < 5; ++i) {
            const std::string id =
                "home-bench-more-" + std::to_string(first_paint.size()) + "-" + std::to_string(i);
            (void)core.stage_micro_log(id, "one more line", std::nullopt);
            QElapsedTimer read;
            read.start();
            const wisp::client::CachedJson again(read_list(core));
            reads.push_back(double(read.nsecsElapsed()) / 1000.0);
            const auto refreshed = apply_and_paint(model, again, counter);
            if (!refreshed) {
                state.SkipWithError("a refresh was never painted");
                return;
            }
            refresh.push_back(*refreshed);
        }
    }
    wisp::bench::record("home 10,000 staged: data to first paint", first_paint, "goal < 100 ms");
    wisp::bench::record("home 10,000 staged: refresh after a stage", refresh, "goal < 16 ms; apply + paint");
    wisp::bench::record("home 10,000 staged: reading the list again", reads, "queue_list_staged as JSON");
}
BENCHMARK(BM_HomeFirstPaint)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Compares the heap in use before a page is built with that once it is full, while the page is
// still alive.
void BM_HomeMemory(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    Setup setup;
    if (!setup.ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    std::vector<double> kib;
    for (auto _ : state) {
        malloc_trim(0);
        // uordblks is the number of bytes in blocks handed out at this moment, so the difference
        // below is a net figure, not a peak.
        const std::size_t before = mallinfo2().uordblks;
        {
            wisp::views::HomePage page(setup.context);
            page.resize(900, 700);
            page.show();
            // The page loads its own data as events are handled, so the loop keeps them running
            // until all rows are in the model.
            while (page.model().rowCount() < kEntries)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Handles what the last rows left pending before the second reading is taken.
            QCoreApplication::processEvents();
            const std::size_t after = mallinfo2().uordblks;
            // From bytes to KiB: a growth of 10,240,000 bytes gives 10,000, or about 1 KiB an
            // entry.
            kib.push_back(double(after - before) / 1024.0);
        }
        // The page is gone here; events still waiting are handled before the next pass takes its
        // starting figure.
        QCoreApplication::processEvents();
    }
    // Shows the first pass, while the row itself shows the median. The test for empty covers a run
    // without any pass, for which record adds no row.
    char note[64];
    std::snprintf(note, sizeof note, "%.0f KiB of heap (cache copy, model, view)",
                  kib.empty() ? 0.0 : kib[0]);
    wisp::bench::record("home 10,000 staged: heap per 10,000 entries (KiB)", kib, note);
}
BENCHMARK(BM_HomeMemory)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same list with 100,000 entries while assistive technology listens (Qt's AT-SPI bridge
// active, as with a screen reader running: bench/with-a11y brings the bus up): the first paint,
// the heap the list holds, and a refresh after one more entry is staged (the main window's share of
// an Enter; the quick bar hides before it: see the Enter rows for the whole app).
void BM_HomeAccessible(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    const int count = int(state.range(0));
    Setup setup(count);
    if (!setup.ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    // The bridge turns itself on once it has reached the accessibility bus.
    QDeadlineTimer bus(5000);
    while (!QAccessible::isActive() && !bus.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!QAccessible::isActive()) {
        state.SkipWithError("needs the accessibility bus: run it under bench/with-a11y");
        return;
    }
    auto& core = setup.context.core();
    const wisp::client::CachedJson data(read_list(core));
    std::vector<double> first_paint;
    std::vector<double> refresh;
    std::vector<double> mib;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        {
            wisp::client::StagedListModel model;
            wisp::views::StagedList list(model, setup.context);
            if (!show_list(list)) {
                state.SkipWithError("the list was never shown");
                break;
            }
            // Where a screen reader starts: the table and the row with the keyboard.
            QAccessible::queryAccessibleInterface(&list)->childCount();
            wisp::bench::PaintCounter counter;
            list.viewport()->installEventFilter(&counter);
            const auto painted = apply_and_paint(model, data, counter);
            if (!painted) {
                state.SkipWithError("the list was never painted");
                break;
            }
            first_paint.push_back(*painted);
            list.setFocus();
            QCoreApplication::processEvents();
            mib.push_back(double(mallinfo2().uordblks - before) / (1024.0 * 1024.0));

            const std::string id = "home-bench-a11y-" + std::to_string(first_paint.size());
            (void)core.stage_micro_log(id, "one more line", std::nullopt);
            const wisp::client::CachedJson again(read_list(core));
            const auto refreshed = apply_and_paint(model, again, counter);
            if (!refreshed) {
                state.SkipWithError("a refresh was never painted");
                break;
            }
            refresh.push_back(*refreshed);
        }
        QCoreApplication::processEvents();
    }
    const std::string at = "home " + std::to_string(count / 1000) + ",000 staged, accessibility on: ";
    wisp::bench::record(at + "data to first paint", first_paint, "goal < 300 ms at 100,000");
    wisp::bench::record(at + "heap held (MiB)", mib, "MiB (not µs); the list and its accessible objects");
    wisp::bench::record(at + "refresh after a stage", refresh,
                        "apply + paint; the quick bar no longer waits for it");
}
BENCHMARK(BM_HomeAccessible)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// A line staged from a terminal (`wispctl stage`, its own process) while Home is open: from the
// command's start, and from its exit, until the new row is in the list and painted. The app's way:
// the held store, the watch on its WAL and the change notice both windows listen to.
void BM_HomeStagedElsewhere(benchmark::State& state) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    const QString ctl = QStringLiteral(WISP_BINARY_DIR "/src/cli/wispctl");
    if (!QFile::exists(ctl)) {
        state.SkipWithError("wispctl is not built");
        return;
    }
    TempHome home;
    wisp::bridge::Dispatcher dispatcher = wisp::bridge::make_core_dispatcher();
    wisp::client::ApiClient api;
    wisp::EventBus bus;
    wisp::views::WindowContext context{dispatcher, bus, api, QStringLiteral("main")};
    if (!context.core().queue_pending_count() ||
        // Few enough that the new row shows in the page without scrolling.
        !wisp::bench::insert_entries(home.db(), 8, "overlay", [](std::int64_t i) {
            return wisp::bench::SeedEntry{
                "elsewhere-" + std::to_string(i), "staged before " + std::to_string(i), {}};
        })) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    auto held = wisp::db::IdleConnection::open();
    auto watch = held ? wisp::store_watch::StoreWatch::start(bus) : nullptr;
    if (!watch) {
        state.SkipWithError("the store could not be watched");
        return;
    }
    wisp::views::HomePage page(context);
    page.resize(900, 640);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) {
        state.SkipWithError("the page was never shown");
        return;
    }
    while (page.model().rowCount() < 8)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<double> painted;
    std::vector<double> exited;
    for (auto _ : state) {
        const int rows = page.model().rowCount();
        QProcess stage;
        QElapsedTimer since;
        qint64 exit_at = -1;
        QObject::connect(&stage, &QProcess::finished, [&] { exit_at = since.nsecsElapsed(); });
        since.start();
        stage.start(ctl, {QStringLiteral("stage"), QStringLiteral("staged from a terminal")});
        // The row in the model, then painted: an update the change asked for may have run in the
        // same turn of the loop, so the paint is made at once instead of waited for.
        while (page.model().rowCount() == rows && since.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (page.model().rowCount() == rows) {
            state.SkipWithError("the staged line never showed");
            return;
        }
        page.list()->viewport()->repaint();
        painted.push_back(double(since.nsecsElapsed()) / 1000.0);
        stage.waitForFinished(5000);
        QCoreApplication::processEvents();
        exited.push_back(double(exit_at) / 1000.0);
    }
    wisp::bench::record("home: `wispctl stage` -> row painted in open Home", painted,
                        "goal: within 100 ms of the commit; from the command's start");
    wisp::bench::record("home: `wispctl stage` alone, start to exit", exited,
                        "the floor of the row above (its exit may come after the paint)");
}
BENCHMARK(BM_HomeStagedElsewhere)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
