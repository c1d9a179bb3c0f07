#pragma once

#include "common/result.h"

namespace wisp::client {

class CoreApi;

// Whether Wisp starts (hidden, in the tray) when the user logs in, as the session's entry says now.
Result<bool> login_item_enabled(CoreApi& core);
// Turns the login item on or off; answers the state read back after the change.
Result<bool> set_login_item(CoreApi& core, bool on);

} // namespace wisp::client
