/*
 * Asks the core whether global shortcuts work in this session, taking anything but an explicit
 * boolean false as yes.
 */
#include "client/shortcut_support.h"

#include "client/core_api.h"

namespace wisp::client {

bool global_shortcuts_available(CoreApi& core) {
    const auto support = core.invoke(commands::kShortcutsSupport);
    if (!support || !support->is_object())
        return true;
    const Json& answer = *support;
    return !answer.contains("available") || !answer["available"].is_boolean() ||
           answer["available"].get<bool>();
}

} // namespace wisp::client
