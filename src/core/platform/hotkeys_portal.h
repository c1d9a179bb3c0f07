#pragma once

#include "platform/hotkeys.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace wisp::platform {

// Whether the desktop portal on `bus` offers the GlobalShortcuts interface; waits at most
// `timeout_ms` for its answer.
bool portal_offers_global_shortcuts(const QDBusConnection& bus, int timeout_ms);

// Global shortcuts through the desktop portal. Registering only records the combination; at the
// next turn of the event loop all recorded combinations are bound in one session, the desktop may
// ask the user, and its answer reaches the grant listener. When the desktop closes the session
// the shortcuts are bound again in a new one. `app_id` names the app's .desktop file.
std::unique_ptr<HotkeyService> make_portal_hotkey_service(QDBusConnection bus, QString app_id);

} // namespace wisp::platform
