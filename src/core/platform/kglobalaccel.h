#pragma once

#include "platform/hotkeys.h"

#include <QDBusConnection>
#include <QString>

#include <optional>
#include <string>

// What Plasma's shortcut daemon (kglobalaccel, inside KWin on Wayland) knows about a key. Its
// portal backend files each shortcut of a portal session as an action of a component named after
// the session token, and the daemon alone knows whether the action has a key that works: a key
// another component holds is left out, while the portal goes on reporting the key it was asked for.
namespace wisp::platform::kglobalaccel {

// Whether the daemon runs on `bus`.
bool present(const QDBusConnection& bus);

// The key as the daemon stores it (Qt's key code with its modifier bits), or nothing for a key it
// cannot name.
std::optional<int> key_code(const HotKey& key);
// The daemon's key code as an accelerator ("Ctrl+Alt+Space"); empty for none.
std::string accelerator_of(int code);

// The first key the action `id` of `component` has now, as an accelerator; empty when it has none.
std::string active_key(const QDBusConnection& bus, const QString& component, const QString& id);

// Who else holds `key`: "<action> (<component>)", or only the component's name where the two are
// the same ("KRunner"); nothing when the key is free or held by `component` itself.
std::optional<std::string> holder_of(const QDBusConnection& bus, const HotKey& key, const QString& component);

// Gives the action the key, as the user's choice (what the desktop keeps across starts); answers
// the key it has afterwards, as active_key() does.
std::string set_key(const QDBusConnection& bus, const QString& component, const QString& id,
                    const QString& description, const HotKey& key);

} // namespace wisp::platform::kglobalaccel
