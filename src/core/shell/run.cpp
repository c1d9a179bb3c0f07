#include "shell/run.h"

#include "bridge/dispatcher.h"
#include "platform/desktop_session.h"
#include "platform/font_warmup.h"
#include "platform/hotkeys.h"
#include "platform/http.h"
#include "shell/app_commands.h"
#include "shell/config.h"
#include "shell/logging.h"
#include "shell/macos.h"
#include "shell/quit_signals.h"
#include "shell/shortcut_commands.h"
#include "shell/shortcut_notice.h"
#include "shell/shortcut_registration.h"
#include "shell/shortcut_registry.h"
#include "shell/shortcuts.h"
#include "shell/single_instance.h"
#include "shell/tray.h"
#include "shell/windows.h"
#include "startup/startup.h"
#include "store/home.h"
#include "store/idle_connection.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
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

// After the windows exist: the window levels and the saved shortcuts, which the quick bar needs
// before the app is ready. The tray, and the notice of a shortcut that could not be taken, follow
// once it is (see run()).
void setup(windows::ShortcutHost& host, windows::ShortcutRegistry& registry, shortcuts::Bindings saved) {
    // The quick bar's level is set before ready, so that the first summons finds it above the rest;
    // the main window's once the app is ready (its native window is made then too).
    macos::float_over_fullscreen(windows::window(windows::kQuick), macos::kStatusWindowLevel, true);
    startup::after_ready([] {
        macos::float_over_fullscreen(windows::window(windows::kMain), macos::kFloatingWindowLevel, false);
    });
    windows::register_saved(host, registry, saved);
    startup::mark("store open, shortcuts registered");
    // Where no key can be taken for the whole desktop, Settings shows the commands to bind in the
    // desktop's own keyboard settings instead of a recorder.
    host.available = host.hotkeys.reaches_whole_desktop();
    host.on_failure = [&host](const std::string& message) {
        if (host.available)
            shortcut_notice::tell_once(message, [] { tray::handle_menu_item(QStringLiteral("settings")); });
    };
}

} // namespace

int run(ViewsHook views) {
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
    static int argc = 1;
    static char name[] = "wisp";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    fonts.application_built();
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
    startup::after_ready([&idle_store] {
        if (auto held = db::IdleConnection::open())
            idle_store = std::move(*held);
        startup::mark("store held");
    });

    // Services, then the one shared state object, then the command table.
    std::unique_ptr<platform::HotkeyService> hotkeys = platform::make_hotkey_service();
    windows::ShortcutRegistry registry;
    windows::ShortcutHost host{*hotkeys, [](const QString& label) { windows::toggle(label); }};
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
    startup::after_ready([&host, &registry] {
        if (auto built = tray::build_tray(); !built) {
            (void)fatal(built.error());
            QCoreApplication::exit(kRunFailed);
            return;
        }
        startup::mark("tray");
        if (const auto error = registry.error())
            host.on_failure(*error);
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
