#include "shell/run.h"

#include "bridge/dispatcher.h"
#include "events/event_bus.h"
#include "platform/desktop_session.h"
#include "platform/font_warmup.h"
#include "platform/hotkeys.h"
#include "platform/http.h"
#include "platform/window_level.h"
#include "shell/app_commands.h"
#include "shell/config.h"
#include "shell/logging.h"
#include "shell/quit_signals.h"
#include "shell/shortcut_commands.h"
#include "shell/shortcut_notice.h"
#include "shell/shortcut_registration.h"
#include "shell/shortcut_registry.h"
#include "shell/shortcuts.h"
#include "shell/single_instance.h"
#include "shell/store_watch.h"
#include "shell/translations.h"
#include "shell/tray.h"
#include "shell/windows.h"
#include "startup/startup.h"
#include "store/home.h"
#include "store/idle_connection.h"
#include "store/now_iso.h"
#include "store/queue.h"
#include "store/settings.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>

namespace wisp {
namespace {

constexpr int kConfigurationFailed = 101;
constexpr int kRunFailed = 1;

int fatal(const std::string& error) {
    qCCritical(shell_log, "error while running the Wisp desktop app: %s", error.c_str());
    return kRunFailed;
}

// The fixed configuration must name both windows; anything less is a broken build.
Status check_configuration() {
    for (const char* label : {"main", "quick"}) {
        if (!config::window_definition(label))
            return fail(std::string("the configuration defines no window \"") + label + "\"");
    }
    return {};
}

// Whether this start was made by the session's autostart (from the login item) rather than by
// the user: gnome-session names the app it starts, systemd runs autostart entries as units of
// their own ("app-...@autostart.service").
bool started_at_login() {
    if (const char* id = std::getenv("DESKTOP_AUTOSTART_ID"); id && *id)
        return true;
    QFile cgroup(QStringLiteral("/proc/self/cgroup"));
    return cgroup.open(QIODevice::ReadOnly) && cgroup.readAll().contains("@autostart.service");
}

// What the user is told of the shortcuts, once the tray step is done and again at each later
// answer of the desktop: one notice per start where a shortcut cannot work (or the default key had
// to move), and, where there is neither a tray nor a shortcut that reaches the whole desktop, the
// main window, so that a start by hand always leads somewhere.
class FirstStart {
public:
    FirstStart(windows::ShortcutHost& host, windows::ShortcutRegistry& registry)
        : m_host(host), m_registry(registry) {}

    void tray_ready() {
        m_ready = true;
        update();
    }

    void update() {
        if (!m_ready)
            return;
        const shortcuts::Status status = m_registry.status();
        const auto open_settings = [] { tray::handle_menu_item(QStringLiteral("settings")); };
        const bool waiting =
            m_host.hotkeys.answers_later() && !status.granted && !status.error && status.whole_desktop;
        if (!status.whole_desktop) {
            shortcut_notice::tell_once(shortcut_notice::kNoWholeDesktop, "", open_settings);
        } else if (status.error) {
            shortcut_notice::tell_once(shortcut_notice::kNotWorking, *status.error, open_settings);
        } else if (m_host.moved && !waiting && !m_moved_told) {
            m_moved_told = true;
            std::string key = status.quick;
            if (status.granted)
                if (auto found = status.granted->find("quick"); found != status.granted->end())
                    key = found->second;
            if (!already_told_moved(key))
                shortcut_notice::tell_once(shortcut_notice::kMoved,
                                           m_host.moved->from + " belongs to " + m_host.moved->holder +
                                               ", so Quick stage is on " + key + ".",
                                           open_settings, QString::fromStdString(key));
        }
        const bool none_works =
            !status.whole_desktop || (status.error && (!status.granted || status.granted->empty()));
        if (!m_window_shown && none_works && !QSystemTrayIcon::isSystemTrayAvailable() &&
            !started_at_login()) {
            m_window_shown = true;
            windows::show(windows::kMain);
        }
    }

private:
    // The key the default moved to is told once, not at every start: the store keeps the key told.
    static bool already_told_moved(const std::string& key) {
        constexpr const char* kToldSetting = "shortcut.quick_moved_told";
        auto db = queue::open();
        if (!db)
            return false;
        const auto told = settings::get(*db, kToldSetting);
        if (told && *told && **told == key)
            return true;
        (void)settings::set(*db, kToldSetting, key, now_iso());
        return false;
    }

    windows::ShortcutHost& m_host;
    windows::ShortcutRegistry& m_registry;
    bool m_ready = false;
    bool m_moved_told = false;
    bool m_window_shown = false;
};

// After the windows exist: the window levels and the saved shortcuts, which the quick bar needs
// before the app is ready. The tray, and the notice of a shortcut that could not be taken, follow
// once it is (see run()).
void setup(windows::ShortcutHost& host, windows::ShortcutRegistry& registry, shortcuts::Bindings saved) {
    // The quick bar's level is set before ready, so that the first summons finds it above the rest;
    // the main window's once the app is ready (its native window is made then too).
    platform::keep_above_others(windows::window(windows::kQuick), platform::kStatusWindowLevel, true);
    startup::after_ready([] {
        platform::keep_above_others(windows::window(windows::kMain), platform::kFloatingWindowLevel, false);
    });
    // Where no key can be taken for the whole desktop, Settings shows the commands to bind in the
    // desktop's own keyboard settings instead of a recorder.
    host.available = host.hotkeys.reaches_whole_desktop();
    registry.set_whole_desktop(host.available);
    windows::register_saved(host, registry, saved);
    startup::mark("store open, shortcuts registered");
    host.on_failure = [&host](const std::string& message) {
        shortcut_notice::tell_once(host.available ? shortcut_notice::kNotWorking
                                                  : shortcut_notice::kNoWholeDesktop,
                                   message, [] { tray::handle_menu_item(QStringLiteral("settings")); });
    };
}

} // namespace

int run(int& argc, char** argv, ViewsHook views) {
    startup::mark("main");
    startup::hold_until_ready();
    // A second launch only asks the running app to show its main window.
    auto claim = single_instance::claim();
    if (claim && !claim->first) {
        if (claim->forward_error.empty())
            return EXIT_SUCCESS;
        qCCritical(shell_log, "%s", claim->forward_error.c_str());
        return EXIT_FAILURE;
    }
    if (!claim)
        qCWarning(shell_log, "%s Running without remote control.", claim.error().c_str());

    if (auto checked = check_configuration(); !checked) {
        qCCritical(shell_log, "%s", checked.error().c_str());
        return kConfigurationFailed;
    }

    // The environment is settled before any thread starts: setenv and unsetenv (Qt's, of
    // DESKTOP_STARTUP_ID, as QApplication is built) may not run beside a getenv.
    platform::prefer_xwayland(); // so the quick bar can still be placed and kept above on Wayland
    // Read from the store beside QApplication, which the grabs wait for anyway (where no thread
    // can be had, on this one when they are needed), in the home directory found here.
    auto saved_shortcuts =
        std::async(std::launch::async | std::launch::deferred, shortcuts::load_saved, wisp_home_dir());

    // The fonts are read beside QApplication, for the first text field (the quick bar's).
    platform::FontWarmup fonts;
    // The real arguments, so that Qt's own options work (-reverse, -platform, -style, ...).
    QApplication app(argc, argv);
    fonts.application_built();
    translations::install();
    startup::mark("translations");
    startup::mark("QApplication");
    QApplication::setApplicationName(
        QString::fromUtf8(config::kProductName.data(), static_cast<qsizetype>(config::kProductName.size())));
    QApplication::setApplicationVersion(
        QString::fromUtf8(config::kVersion.data(), static_cast<qsizetype>(config::kVersion.size())));
    QGuiApplication::setDesktopFileName(
        QString::fromUtf8(config::kAppId.data(), static_cast<qsizetype>(config::kAppId.size())));
    QApplication::setQuitOnLastWindowClosed(false); // the tray keeps the app alive
    quit_on_termination_signals();

    // Held unused for the rest of the app's life, so that no command's close is the last one (see
    // there). Opened in the first idle step: before ready only the saved shortcuts are read, and a
    // close checkpoints only once the WAL has grown, so it can wait, with its memory and its thread.
    std::unique_ptr<db::IdleConnection> idle_store;
    // What other processes write to the store reaches both windows as a change notice.
    std::unique_ptr<store_watch::StoreWatch> store_changes;
    startup::after_ready([&idle_store, &store_changes] {
        if (auto held = db::IdleConnection::open())
            idle_store = std::move(*held);
        store_changes = store_watch::StoreWatch::start(EventBus::global());
        startup::mark("store held");
    });

    // Services, then the one shared state object, then the command table.
    std::unique_ptr<platform::HotkeyService> hotkeys = platform::make_hotkey_service();
    windows::ShortcutRegistry registry;
    windows::ShortcutHost host{*hotkeys, [](const QString& label) { windows::toggle(label); }};
    FirstStart first_start(host, registry);
    // The desktop's later answers reach every window's cached bindings, and the user.
    host.on_change = [&first_start] {
        EventBus::global().emit_all(QStringLiteral("wisp:local-changed"),
                                    Json{{"source", "core"}, {"scopes", Json::array({"shortcuts"})}});
        first_start.update();
    };
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    app_commands::add_window_commands(dispatcher);
    app_commands::add_shortcut_commands(dispatcher, registry, host);
    startup::mark("hot-key service, commands");

    windows::create_windows();
    startup::mark("windows");
    startup::mark_first_paint(windows::window(windows::kMain), "main window painted");
    setup(host, registry, saved_shortcuts.get());
    // After ready, in idle time: the tray (whose host may be asked over D-Bus), then the notice of
    // a shortcut that could not be taken at start (it may point at the tray), and the window icon
    // (an SVG drawn at several sizes for the window manager).
    startup::after_ready([&first_start] {
        if (auto built = tray::build_tray(); !built) {
            (void)fatal(built.error());
            QCoreApplication::exit(kRunFailed);
            return;
        }
        startup::mark("tray");
        first_start.tray_ready();
    });
    startup::after_ready([] {
        if (QFile::exists(QStringLiteral(":/icons/wisp.svg")))
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wisp.svg")));
        startup::mark("window icon");
    });
    // Done before the first change of a widget (in the quick bar's view), at which Qt's
    // accessibility bridge may start a session bus by forking this process: a thread still
    // allocating then can leave the child stuck with some allocators (the address sanitizer's). It
    // is done by now all but always; the first text field is in that view too.
    fonts.wait();
    // The views go in before the socket serves, so that commands they add are served too.
    std::shared_ptr<void> view_state = views ? views(dispatcher) : nullptr;
    startup::mark("views");

    std::unique_ptr<ipc::Server> server;
    if (claim) {
        auto served = single_instance::serve(*claim, dispatcher);
        if (served)
            server = std::move(*served);
        else
            qCWarning(shell_log, "%s Running without remote control.", served.error().c_str());
    }

    startup::mark("local socket");

    // A fixed line that tests and scripts wait for, not a diagnostic: written as it is.
    if (const char* marker = std::getenv("WISP_READY_MARKER"); marker && std::strcmp(marker, "1") == 0) {
        QTimer::singleShot(0, [] {
            std::fputs("wisp: ready\n", stderr);
            std::fflush(stderr);
        });
    }
    QTimer::singleShot(0, [] {
        startup::mark("ready");
        startup::mark_peak_memory();
        startup::begin_idle_steps();
    });

    const int status = QApplication::exec();
    server.reset();
    (void)hotkeys->unregister_all();
    tray::destroy_tray();
    windows::destroy_windows();
    view_state.reset(); // after the widgets that use it
    // Kept-alive server connections close while the application object still exists.
    http::release_facility();
    return status;
}

} // namespace wisp
