// Enter in the quick bar with 1,000 and with 100,000 entries staged: the time until the bar is
// hidden (taken when the bar asks the core to hide it, which unmaps the window at once), the time
// until the main window's staged list holds the new entry, and how many store reads one Enter
// costs in both windows together, with the main window shown and with it hidden. The app's idle
// connection is held, as in the app.
#include "bench_table.h"
#include "gui_app.h"
#include "temp_home.h"

#include "bridge/dispatcher.h"
#include "client/home/staged_list_model.h"
#include "client/server/api.h"
#include "client/server/sync_controller.h"
#include "events/event_bus.h"
#include "store/idle_connection.h"
#include "views/composer/composer.h"
#include "views/home/home_page.h"
#include "views/main_window.h"
#include "views/quick_bar.h"
#include "views/theme/theme.h"
#include "views/window_context.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace wisp;

// This process's resident memory now, in MB: both windows, their caches and the store's pages.
double resident_mb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return double(std::strtol(line.c_str() + 6, nullptr, 10)) * 1024.0 / 1e6;
    return 0;
}

bool wait_until(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The core's commands, counting the reads the windows make.
struct CountingDispatcher {
    bridge::Dispatcher core = bridge::make_core_dispatcher();
    bridge::Dispatcher counted;
    std::map<std::string, int> calls;

    CountingDispatcher() {
        for (const auto& name : core.names())
            counted.add(name, [this, name](const bridge::Request& r) {
                ++calls[name];
                return core.dispatch(r);
            });
    }
    int reads() const {
        int n = 0;
        for (const auto& [name, count] : calls)
            if (name != "stage_micro_log" && name != "window_hide")
                n += count;
        return n;
    }
};

struct Windows {
    bench::TempHome home;
    CountingDispatcher commands;
    client::ApiClient api;
    EventBus bus;
    std::unique_ptr<views::WindowContext> quick_context;
    std::unique_ptr<views::WindowContext> main_context;
    std::unique_ptr<client::SyncController> sync;
    std::unique_ptr<QWidget> quick_window;
    std::unique_ptr<QWidget> main_window;
    views::QuickBarView* bar = nullptr;
    views::MainWindowView* main = nullptr;
    bool ok = false;
    // Set when the bar asks to be hidden, against the clock of the Enter under way.
    const QElapsedTimer* enter_clock = nullptr;
    std::optional<double> hidden_after;

    explicit Windows(int entries) {
        if (!bench::gui_app())
            return;
        views::Theme::instance().install();
        bridge::Request schema;
        schema.command = "queue_pending_count";
        if (!commands.core.dispatch(schema).ok() ||
            !bench::insert_entries(home.db(), entries, "desktop", [](std::int64_t i) {
                return bench::SeedEntry{"seed-" + std::to_string(i), "seeded entry " + std::to_string(i), {}};
            }))
            return;
        // The bar hides itself through the core; here that is this window.
        commands.counted.add("window_hide", [this](const bridge::Request&) {
            quick_window->hide();
            if (enter_clock)
                hidden_after = double(enter_clock->nsecsElapsed()) / 1000.0;
            return bridge::Response::null();
        });
        quick_context =
            std::make_unique<views::WindowContext>(commands.counted, bus, api, QStringLiteral("quick"));
        main_context =
            std::make_unique<views::WindowContext>(commands.counted, bus, api, QStringLiteral("main"));
        quick_window = std::make_unique<QWidget>();
        main_window = std::make_unique<QWidget>();
        quick_context->watch(quick_window.get());
        main_context->watch(main_window.get());
        bar = new views::QuickBarView(*quick_context);
        (new QVBoxLayout(quick_window.get()))->addWidget(bar);
        sync = views::make_sync_controller(*main_context);
        main = new views::MainWindowView(*main_context, *sync);
        (new QVBoxLayout(main_window.get()))->addWidget(main);
        quick_window->resize(720, 200);
        main_window->resize(900, 700);
        ok = true;
    }

    int listed() const { return main->home()->model().rowCount(); }
};

Windows& windows(int entries) {
    // Kept to the end: the windows must not outlive the application at exit.
    static auto* made = new std::map<int, std::unique_ptr<Windows>>;
    auto& w = (*made)[entries];
    if (!w)
        w = std::make_unique<Windows>(entries);
    return *w;
}

void run_enter(benchmark::State& state, bool main_shown) {
    const int entries = int(state.range(0));
    auto& w = windows(entries);
    if (!w.ok) {
        state.SkipWithError("needs a display and a store");
        return;
    }
    // Other benchmarks point the store elsewhere in between; the idle connection is held only
    // while this one runs, since it stands for the whole process.
    setenv("WISP_HOME_DIR", w.home.dir.c_str(), 1);
    auto held = db::IdleConnection::open();
    if (!held) {
        state.SkipWithError(held.error().c_str());
        return;
    }
    if (main_shown) {
        w.main_window->show();
        if (!QTest::qWaitForWindowExposed(w.main_window.get())) {
            state.SkipWithError("the main window was never shown");
            return;
        }
    } else {
        w.main_window->hide();
    }
    std::vector<double> hidden, listed, reads, resident;
    int n = 0;
    for (auto _ : state) {
        w.quick_window->show();
        w.quick_window->activateWindow();
        if (!QTest::qWaitForWindowExposed(w.quick_window.get()) ||
            !wait_until([&] { return w.listed() > 0 || !main_shown; })) {
            state.SkipWithError("the quick bar was never shown");
            return;
        }
        QApplication::processEvents();
        QPlainTextEdit* text = w.bar->composer()->text_area();
        text->setPlainText(QStringLiteral("shipped entry %1 of the bench").arg(n++));
        text->setFocus();
        const int before = w.listed();
        w.commands.calls.clear();

        QElapsedTimer clock;
        clock.start();
        w.hidden_after.reset();
        w.enter_clock = &clock;
        QTest::keyClick(text, Qt::Key_Return);
        const bool hid = wait_until([&] { return !w.quick_window->isVisible(); });
        w.enter_clock = nullptr;
        if (!hid || !w.hidden_after) {
            state.SkipWithError("the bar did not hide");
            return;
        }
        hidden.push_back(*w.hidden_after);
        if (main_shown) {
            if (!wait_until([&] { return w.listed() > before; })) {
                state.SkipWithError("the main window's list did not take the entry");
                return;
            }
            listed.push_back(double(clock.nsecsElapsed()) / 1000.0);
            resident.push_back(resident_mb());
        }
        // Whatever the notice starts in the other window counts, not only what ran before the hide.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        reads.push_back(w.commands.reads());
    }
    const std::string where = main_shown ? "main shown" : "main hidden";
    const std::string staged = entries >= 1000 ? std::to_string(entries / 1000) + ",000 staged"
                                               : std::to_string(entries) + " staged";
    bench::record("Enter -> quick bar hidden, " + staged + ", " + where, hidden,
                  entries >= 100000 ? "goal < 50 ms" : "");
    if (main_shown) {
        bench::record("Enter -> main window's list updated, " + staged, listed);
        bench::record("app RSS (MB), " + staged + ", both windows", resident,
                      entries >= 100000 ? "MB (not µs), goal < 150 MB" : "MB (not µs)");
    }
    // Counts, not microseconds: the table prints them in the same columns.
    bench::record("store reads per Enter (count), " + staged + ", " + where, reads, "both windows together");
    w.main_window->hide();
}

void BM_EnterMainShown(benchmark::State& state) {
    run_enter(state, true);
}
void BM_EnterMainHidden(benchmark::State& state) {
    run_enter(state, false);
}
BENCHMARK(BM_EnterMainShown)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnterMainHidden)->Arg(1000)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnterMainShown)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnterMainHidden)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
