// The quick bar as the user meets it: from the global shortcut's key press to the bar mapped,
// painted and its text area focused, beside the same measure for a minimal window with one text
// field shown by the same kind of grab; and the cost of one keystroke in the composer holding a
// 4,000-character text (link recognition and relayout included). Needs an X display (bench/run
// provides a private Xvfb with openbox); skipped without one.
#include "bench_table.h"
#include "gui_app.h"

#include "bridge/dispatcher.h"
#include "client/server/api.h"
#include "events/event_bus.h"
#include "platform/hotkeys.h"
#include "platform/window_surface.h"
#include "shell/app_commands.h"
#include "shell/windows.h"
#include "views/composer/composer.h"
#include "views/quick_bar.h"
#include "views/theme/theme.h"
#include "views/window_context.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

using namespace wisp;

// Watches one window from the moment its hot key arrives until it has been painted and `focus`
// has the keyboard focus.
class ShowProbe : public QObject {
public:
    ShowProbe(QWidget* window, QWidget* focus) : m_window(window), m_focus(focus) {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    void arm() {
        ++m_arms;
        m_painted = m_focused = false;
        m_clock.start();
        m_done_ns = -1;
    }
    bool done() const { return m_done_ns >= 0; }
    // How many key presses reached the probe: a press that never arrives must not count as a show.
    int arms() const { return m_arms; }
    double micros() const { return static_cast<double>(m_done_ns) / 1000.0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_clock.isValid() || done())
            return false;
        if (event->type() == QEvent::Paint)
            m_painted = true;
        if (event->type() == QEvent::FocusIn && watched == m_focus)
            m_focused = true;
        if (m_painted && m_focused && m_window->isVisible())
            m_done_ns = m_clock.nsecsElapsed();
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_focus;
    QElapsedTimer m_clock;
    bool m_painted = false;
    bool m_focused = false;
    qint64 m_done_ns = -1;
    int m_arms = 0;
};

bool wait_until(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void press(const char* keys) {
    char* argv[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"), const_cast<char*>(keys), nullptr};
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv, environ) == 0) {
        // Reaped later; the key press is what matters, not the helper's exit.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
}

struct QuickBarRig {
    QTemporaryDir home;
    std::unique_ptr<bridge::Dispatcher> dispatcher;
    std::unique_ptr<client::ApiClient> api;
    std::unique_ptr<views::WindowContext> context;
    std::unique_ptr<platform::HotkeyService> hotkeys;
    views::QuickBarView* view = nullptr;
    QWidget* minimal = nullptr;
    QLineEdit* minimal_field = nullptr;
    // A bare window with the quick bar's size and visual (see-through, 32-bit): what a window of
    // that kind costs the X server and the window manager, whatever is drawn in it.
    QWidget* twin = nullptr;
    QLineEdit* twin_field = nullptr;
    std::unique_ptr<ShowProbe> bar_probe;
    std::unique_ptr<ShowProbe> minimal_probe;
    std::unique_ptr<ShowProbe> twin_probe;
    bool ok = false;

    QuickBarRig() {
        if (!bench::gui_app())
            return;
        qputenv("WISP_HOME_DIR", home.path().toUtf8());
        views::Theme::instance().install();
        windows::create_windows();
        dispatcher = std::make_unique<bridge::Dispatcher>(bridge::make_core_dispatcher());
        app_commands::add_window_commands(*dispatcher);
        api = std::make_unique<client::ApiClient>();
        context =
            std::make_unique<views::WindowContext>(*dispatcher, EventBus::global(), *api, windows::kQuick);
        context->watch(windows::window(windows::kQuick));
        view = new views::QuickBarView(*context);
        windows::set_content(windows::kQuick, view);

        minimal = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        minimal->setWindowTitle(QStringLiteral("Minimal"));
        minimal->resize(640, 96);
        minimal_field = new QLineEdit(minimal);
        (new QVBoxLayout(minimal))->addWidget(minimal_field);
        twin = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        twin->setWindowTitle(QStringLiteral("Twin"));
        twin->setAttribute(Qt::WA_TranslucentBackground);
        twin->setAttribute(Qt::WA_NoSystemBackground);
        twin->setFixedSize(windows::window(windows::kQuick)->size());
        twin_field = new QLineEdit(twin);
        (new QVBoxLayout(twin))->addWidget(twin_field);

        hotkeys = platform::make_hotkey_service();
        auto on = [this](auto show) {
            return [this, show](platform::KeyState state) {
                if (state == platform::KeyState::Pressed)
                    show();
            };
        };
        bool grabbed = hotkeys
                           ->register_hotkey({platform::kAlt, "Space"}, on([this] {
                                                 bar_probe->arm();
                                                 windows::show(windows::kQuick);
                                             }))
                           .ok() &&
                       hotkeys
                           ->register_hotkey({platform::kShift | platform::kControl, "F11"}, on([this] {
                                                 minimal_probe->arm();
                                                 minimal->show();
                                                 minimal->raise();
                                                 minimal->activateWindow();
                                                 minimal_field->setFocus();
                                             }))
                           .ok() &&
                       hotkeys
                           ->register_hotkey({platform::kShift | platform::kControl, "F10"}, on([this] {
                                                 twin_probe->arm();
                                                 twin->show();
                                                 twin->raise();
                                                 twin->activateWindow();
                                                 twin_field->setFocus();
                                             }))
                           .ok();
        bar_probe =
            std::make_unique<ShowProbe>(windows::window(windows::kQuick), view->composer()->text_area());
        minimal_probe = std::make_unique<ShowProbe>(minimal, minimal_field);
        twin_probe = std::make_unique<ShowProbe>(twin, twin_field);
        ok = grabbed;
    }
};

QuickBarRig& rig() {
    static QuickBarRig* r = new QuickBarRig;
    return *r;
}

// One show by the hot key, then hidden again; answers the time in microseconds, or a negative
// number when the window did not come up.
double show_once(const char* keys, ShowProbe& probe, QWidget* window) {
    const int arms = probe.arms();
    press(keys);
    if (!wait_until([&] { return probe.arms() > arms && probe.done(); }))
        return -1;
    const double us = probe.micros();
    window->hide();
    wait_until([&] { return !window->isVisible(); });
    return us;
}

void BM_QuickBarShownByHotKey(benchmark::State& state) {
    auto& r = rig();
    if (!r.ok) {
        state.SkipWithError(
            "needs an X display where Alt+Space, Ctrl+Shift+F11 and Ctrl+Shift+F10 can be grabbed");
        return;
    }
    std::vector<double> bar, minimal, twin;
    for (auto _ : state) {
        const double b = show_once("alt+space", *r.bar_probe, windows::window(windows::kQuick));
        const double m = show_once("ctrl+shift+F11", *r.minimal_probe, r.minimal);
        const double t = show_once("ctrl+shift+F10", *r.twin_probe, r.twin);
        if (b < 0 || m < 0 || t < 0) {
            state.SkipWithError(b < 0   ? "the quick bar did not come up"
                                : m < 0 ? "the minimal window did not come up"
                                        : "the window of the quick bar's size did not come up");
            return;
        }
        bar.push_back(b);
        minimal.push_back(m);
        twin.push_back(t);
    }
    // The window manager the figures were taken under (bench/run names it; openbox by default).
    const std::string wm = std::getenv("WISP_BENCH_WM") ? std::getenv("WISP_BENCH_WM") : "openbox";
    auto surface = platform::WindowSurface::create();
    surface->follow_compositor(true);
    const std::string note = wm + (surface->compositing() ? ", compositing" : ", no compositor");
    const std::string bar_row = "hot key -> quick bar shown (" + wm + ")";
    const std::string minimal_row = "hot key -> minimal window shown (" + wm + ")";
    const std::string twin_row = "hot key -> bare window, quick bar's size and visual (" + wm + ")";
    bench::record(bar_row, bar, "mapped, painted, focused; " + note);
    bench::record(minimal_row, minimal, "the same for a minimal Qt window; " + note);
    const QSize size = r.twin->size();
    bench::record(twin_row, twin,
                  std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                      ", see-through, one text field; " + note);
    bench::ratios().emplace_back(bar_row, minimal_row);
    bench::ratios().emplace_back(bar_row, twin_row);
    bench::ratios().emplace_back(twin_row, minimal_row);
}
BENCHMARK(BM_QuickBarShownByHotKey)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComposerKeystroke4000(benchmark::State& state) {
    auto& r = rig();
    if (!r.view) {
        state.SkipWithError("needs an X display");
        return;
    }
    windows::show(windows::kQuick);
    wait_until([&] { return windows::window(windows::kQuick)->isVisible(); });
    QPlainTextEdit* text = r.view->composer()->text_area();
    QString body;
    while (body.size() < 3950)
        body += QStringLiteral("Tidied the import path and the retry rules; ");
    body += QStringLiteral(" https://github.com/octo/app/pull/12");
    text->setPlainText(body.left(4000));
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    std::vector<double> samples;
    QElapsedTimer clock;
    int i = 0;
    for (auto _ : state) {
        clock.start();
        // A character, or taking it back: each is one keystroke with its relayout and repaint.
        if (i++ % 2 == 0)
            QTest::keyClick(text, Qt::Key_A);
        else
            QTest::keyClick(text, Qt::Key_Backspace);
        text->viewport()->repaint();
        samples.push_back(static_cast<double>(clock.nsecsElapsed()) / 1000.0);
    }
    bench::record("composer keystroke, 4,000-character text", samples);
    windows::hide(windows::kQuick);
}
BENCHMARK(BM_ComposerKeystroke4000)->Iterations(400)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
