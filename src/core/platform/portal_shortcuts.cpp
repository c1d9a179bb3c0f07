/*
 * Translates between the program's hot keys and what the desktop portal speaks on D-Bus. The
 * stream operators at the end define how one record travels, register_types() makes them known to
 * QtDBus, and shortcuts_from() reads a list back out of an answer. Registration must come before a
 * list is sent in a message; the trigger and path functions only build text and need no set-up.
 */
#include "platform/portal_shortcuts.h"

#include <QDBusMetaType>

#include <array>
#include <cstdlib>
#include <utility>

namespace wisp::platform::portal {

void register_types() {
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<Shortcuts>();
}

Shortcuts shortcuts_from(const QVariant& value) {
    // QtDBus hands over a nested container undecoded, as a QDBusArgument. The signature is
    // compared before the cast, since data of another shape cannot be read as these records.
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a(sa{sv})"))
            return qdbus_cast<Shortcuts>(argument);
        return {};
    }
    return value.value<Shortcuts>();
}

std::optional<std::string> trigger_of(const HotKey& key) {
    std::string name;
    const std::string& k = key.key;
    if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'Z') {
        // XKB names the plain letter keys in lower case: 'L' is 11 past 'A', and 11 past 'a' is
        // 'l'.
        name = std::string(1, static_cast<char>(k[0] - 'A' + 'a'));
    } else if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
        name = k;
    } else if (k.size() >= 2 && k[0] == 'F' && std::atoi(k.c_str() + 1) >= 1 &&
               std::atoi(k.c_str() + 1) <= 24) {
        // XKB uses the same names, F1 to F24. A lone "F" never gets here: the letter case took it.
        name = k;
    } else {
        static const std::array<std::pair<const char*, const char*>, 24> named = {{
            {"Space", "space"},
            {"Enter", "Return"},
            {"Tab", "Tab"},
            {"Backspace", "BackSpace"},
            {"Delete", "Delete"},
            {"Home", "Home"},
            {"End", "End"},
            {"PageUp", "Page_Up"},
            {"PageDown", "Page_Down"},
            {"Up", "Up"},
            {"Down", "Down"},
            {"Left", "Left"},
            {"Right", "Right"},
            {"Minus", "minus"},
            {"Equal", "equal"},
            {"BracketLeft", "bracketleft"},
            {"BracketRight", "bracketright"},
            {"Backslash", "backslash"},
            {"Semicolon", "semicolon"},
            {"Quote", "apostrophe"},
            {"Comma", "comma"},
            {"Period", "period"},
            {"Slash", "slash"},
            {"Backquote", "grave"},
        }};
        for (const auto& [ours, xkb] : named)
            if (k == ours)
                name = xkb;
        if (name.empty())
            return std::nullopt;
    }
    // The order is fixed whatever way the modifiers were set: Shift and Control with L give
    // "CTRL+SHIFT+l".
    std::string trigger;
    if (key.modifiers & kControl)
        trigger += "CTRL+";
    if (key.modifiers & kAlt)
        trigger += "ALT+";
    if (key.modifiers & kShift)
        trigger += "SHIFT+";
    if (key.modifiers & kSuper)
        trigger += "LOGO+";
    return trigger + name;
}

namespace {
// ":1.42" becomes "1_42", as the portal writes it into object paths.
QString path_part(const QString& unique_name) {
    QString part = unique_name;
    if (part.startsWith(QLatin1Char(':')))
        part.remove(0, 1);
    return part.replace(QLatin1Char('.'), QLatin1Char('_'));
}
} // namespace

// For ":1.42" and token "t1" this gives "/org/freedesktop/portal/desktop/request/1_42/t1". The
// path is known before the call, so a caller can listen for the response before it can arrive.
QString request_path(const QString& unique_name, const QString& token) {
    return kPath + QStringLiteral("/request/") + path_part(unique_name) + QLatin1Char('/') + token;
}

QString session_path(const QString& unique_name, const QString& token) {
    return kPath + QStringLiteral("/session/") + path_part(unique_name) + QLatin1Char('/') + token;
}

} // namespace wisp::platform::portal

QDBusArgument& operator<<(QDBusArgument& out, const wisp::platform::portal::Shortcut& shortcut) {
    out.beginStructure();
    // Id first, then properties: this order is the wire type (sa{sv}), and the reading operator
    // must keep to it.
    out << shortcut.id << shortcut.properties;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, wisp::platform::portal::Shortcut& shortcut) {
    in.beginStructure();
    in >> shortcut.id >> shortcut.properties;
    in.endStructure();
    return in;
}
