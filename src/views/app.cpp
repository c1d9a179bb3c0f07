#include "views/app.h"

#include "client/api.h"
#include "client/sync_controller.h"
#include "client/sync_remote.h"
#include "events/event_bus.h"
#include "shell/startup.h"
#include "shell/windows.h"
#include "views/gallery.h"
#include "views/main_window.h"
#include "views/quick_bar.h"
#include "views/theme/theme.h"
#include "views/window_context.h"

namespace wisp::views {
namespace {

struct Installed {
    client::ApiClient api;
    std::unique_ptr<WindowContext> quick;
    std::unique_ptr<WindowContext> main;
};

} // namespace

std::shared_ptr<void> install(bridge::Dispatcher& dispatcher) {
    Theme::instance().install();
    startup::mark("theme: style, fonts, style sheet");
    auto state = std::make_shared<Installed>();
    state->quick =
        std::make_unique<WindowContext>(dispatcher, EventBus::global(), state->api, windows::kQuick);
    state->main = std::make_unique<WindowContext>(dispatcher, EventBus::global(), state->api, windows::kMain);
    state->quick->watch(windows::window(windows::kQuick));
    state->main->watch(windows::window(windows::kMain));
    startup::mark("window contexts");
    windows::set_content(windows::kQuick, new QuickBarView(*state->quick));
    startup::mark("quick bar view");
    if (Gallery::requested()) {
        windows::set_content(windows::kMain, new Gallery);
    } else {
        auto* main_window = new MainWindowView(*state->main);
        windows::set_content(windows::kMain, main_window);
        // The main window synchronises for as long as the app runs; wispctl sync asks it to.
        main_window->sync().follow_system_network();
        client::add_remote_sync_commands(dispatcher, main_window->sync());
    }
    return state;
}

} // namespace wisp::views
