/*
 * Reads and switches the login item through core commands, passing both answers through one check,
 * so the setter reports the state the core answered rather than the one requested.
 */
#include "client/settings/autostart.h"

#include "client/core_api.h"

namespace wisp::client {
namespace {

Result<bool> enabled_of(const Result<Json>& answer) {
    if (!answer)
        return answer.take_error();
    const Json& state = *answer;
    // A malformed answer is an error, not "off".
    if (!state.is_object() || !state.contains("enabled") || !state["enabled"].is_boolean())
        return fail("The login setting came back without its state.");
    return state["enabled"].get<bool>();
}

} // namespace

Result<bool> login_item_enabled(CoreApi& core) {
    return enabled_of(core.invoke(commands::kAutostartGet));
}

Result<bool> set_login_item(CoreApi& core, bool on) {
    return enabled_of(core.invoke(commands::kAutostartSet, {on}));
}

} // namespace wisp::client
