/*
 * Asks the core what shortcut support this session has. Only an explicit boolean false means no; a
 * failed call, or a missing or mistyped field, counts as yes.
 */
#include "client/settings/shortcut_support.h"

#include "client/core_api.h"

namespace wisp::client {

namespace {

bool supports(CoreApi& core, const char* what) {
    const auto support = core.invoke(commands::kShortcutsSupport);
    if (!support || !support->is_object())
        return true;
    const Json& answer = *support;
    return !answer.contains(what) || !answer[what].is_boolean() || answer[what].get<bool>();
}

} // namespace

bool global_shortcuts_available(CoreApi& core) {
    return supports(core, "available");
}

bool tray_available(CoreApi& core) {
    return supports(core, "tray");
}

} // namespace wisp::client
