// autostart_get and autostart_set: starting Wisp when the user logs in.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "platform/autostart.h"

namespace wisp::bridge {
namespace {

// Asks the platform on each call and keeps no cached flag; a failed query is passed on as the
// command's error.
Result<AutostartState> state() {
    auto on = autostart::enabled();
    if (!on)
        return on.take_error();
    return AutostartState{*on};
}

} // namespace

void register_autostart_commands(Dispatcher& dispatcher) {
    dispatcher.on(commands::kAutostartGet, [](NoArgs) { return state(); });
    dispatcher.on(commands::kAutostartSet, [](const AutostartState& a) -> Result<AutostartState> {
        if (auto changed = autostart::set_enabled(a.enabled); !changed)
            return changed.take_error();
        // Reads the setting back instead of echoing the argument, so the answer is what the
        // platform reports after the change.
        return state();
    });
}

} // namespace wisp::bridge
