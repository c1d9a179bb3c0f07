#include "views/app.h"

#include "bridge/dispatcher.h"
#include "client/server/api.h"
#include "client/server/sync_controller.h"
#include "client/server/sync_remote.h"
#include "client/settings/daily_reminder.h"
#include "events/event_bus.h"
#include "platform/notifications.h"
#include "shell/windows.h"
#include "startup/startup.h"
#include "views/gallery.h"
#include "views/main_window.h"
#include "views/quick_bar.h"
#include "views/theme/theme.h"
#include "views/widgets/direction.h"
#include "views/window_context.h"

namespace wisp::views {
namespace {

struct Installed {
    client::ApiClient api;
    std::unique_ptr<WindowContext> quick;
    std::unique_ptr<WindowContext> main;
    // The main window's synchronisation, kept longer than the window's view.
    std::unique_ptr<client::SyncController> sync;
    // The main window's synchronisation requests, filled once the main window is built.
    bridge::Dispatcher sync_commands;
    // The daily reminder, run for the whole app on the main window's behalf.
    std::unique_ptr<platform::Notifier> notifier;
    std::unique_ptr<client::DailyReminder> reminder;
};

MainWindowView* build_main(Installed& state, bridge::Dispatcher& dispatcher) {
    state.main = std::make_unique<WindowContext>(dispatcher, EventBus::global(), state.api, windows::kMain);
    state.main->watch(windows::window(windows::kMain));
    state.sync = make_sync_controller(*state.main);
    auto* main_window = new MainWindowView(*state.main, *state.sync);
    // The main window synchronises for as long as the app runs; wispctl sync asks it to.
    state.sync->follow_system_network();
    client::add_remote_sync_commands(state.sync_commands, *state.sync);
    state.sync->start();
    state.notifier = platform::Notifier::create();
    state.reminder =
        std::make_unique<client::DailyReminder>(state.main->core(), EventBus::global(), *state.notifier);
    state.reminder->start();
    return main_window;
}

} // namespace

std::shared_ptr<void> install(bridge::Dispatcher& dispatcher) {
    // Before ready: what the quick bar needs to come up. The main window, its pages and the
    // system's colour scheme follow in idle time, or on first use when that comes sooner.
    Theme::instance().install(Theme::SystemFollow::Later);
    align_labels_to_layout();
    startup::mark("theme: style, fonts, style sheet");
    auto state = std::make_shared<Installed>();
    state->quick =
        std::make_unique<WindowContext>(dispatcher, EventBus::global(), state->api, windows::kQuick);
    state->quick->watch(windows::window(windows::kQuick));
    windows::set_content(windows::kQuick, new QuickBarView(*state->quick));
    startup::mark("quick bar view");

    if (Gallery::requested()) {
        windows::set_content(windows::kMain, new Gallery);
    } else {
        Installed* s = state.get();
        windows::set_content_builder(windows::kMain, [s, &dispatcher] { return build_main(*s, dispatcher); });
        for (const char* name : {client::kRemoteSyncRequest, client::kRemoteSyncStatus}) {
            dispatcher.add(name, [s](const bridge::Request& request) {
                windows::ensure_content(windows::kMain);
                return s->sync_commands.dispatch(request);
            });
        }
        startup::after_ready([] {
            windows::ensure_content(windows::kMain);
            startup::mark("main window view");
        });
    }
    startup::after_ready([] {
        Theme::instance().follow_system();
        startup::mark("system colour scheme asked");
    });
    return state;
}

} // namespace wisp::views
