// autostart_get and autostart_set: starting Wisp when the user logs in.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "platform/autostart.h"

namespace wisp::bridge {
namespace {

Response state() {
    auto on = autostart::enabled();
    if (!on)
        return Response::error(on.error());
    Json result = Json::object();
    result["enabled"] = *on;
    return Response::value(std::move(result));
}

} // namespace

void register_autostart_commands(Dispatcher& dispatcher) {
    // -> {"enabled": bool}
    dispatcher.add("autostart_get", [](const Request&) { return state(); });
    // {"enabled": bool} -> {"enabled": bool}, read back after the change
    dispatcher.add("autostart_set", [](const Request& r) {
        Args a(r);
        const bool on = a.boolean("enabled");
        if (!a.ok())
            return a.rejection();
        if (auto changed = autostart::set_enabled(on); !changed)
            return Response::error(changed.error());
        return state();
    });
}

} // namespace wisp::bridge
