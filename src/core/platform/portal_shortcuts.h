#pragma once

#include "platform/hotkeys.h"

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>

// What the desktop portal's GlobalShortcuts interface speaks: its names, its shortcut records
// (D-Bus type a(sa{sv})) and its trigger texts.
namespace wisp::platform::portal {

inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
inline const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
inline const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
// Tells the portal the app id of a program that runs outside a sandbox.
inline const QString kHostRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

// One shortcut: its id and its properties ("description", "preferred_trigger" when asked for;
// "description", "trigger_description" when the portal answers).
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using Shortcuts = QList<Shortcut>;

// Makes Shortcut and Shortcuts known to QtDBus; safe to call more than once.
void register_types();

// Reads an a(sa{sv}) value as a portal answer carries it; empty when it holds something else.
Shortcuts shortcuts_from(const QVariant& value);

// The trigger text of the shortcuts specification ("CTRL+SHIFT+l", "ALT+space"): modifiers in
// upper case, then the XKB name of the key; nothing for a key it has no name for.
std::optional<std::string> trigger_of(const HotKey& key);

// Where the portal puts the Request or Session object for a token of ours, on the connection with
// that unique name.
QString request_path(const QString& unique_name, const QString& token);
QString session_path(const QString& unique_name, const QString& token);

} // namespace wisp::platform::portal

QDBusArgument& operator<<(QDBusArgument& out, const wisp::platform::portal::Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& in, wisp::platform::portal::Shortcut& shortcut);

Q_DECLARE_METATYPE(wisp::platform::portal::Shortcut)
