/*
 * Reads, looks up and assigns global shortcuts by calling KDE's shortcut daemon over D-Bus. Keys
 * travel as Qt's combined key integers: key_code makes one from a HotKey, and accelerator_of turns
 * one back into text. The requests share one blocking helper, so a caller can wait up to
 * kTimeoutMs for each. Nothing is remembered between calls, and a failed call yields the same
 * empty result as a missing key or holder.
 */
#include "platform/kglobalaccel.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QKeySequence>
#include <QStringList>

namespace wisp::platform::kglobalaccel {
namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");
// Answers come from the compositor's own thread within milliseconds; a stuck daemon must not
// hold the event loop for long.
constexpr int kTimeoutMs = 2000;
// setShortcut's flag: take the keys given rather than the ones stored for the action.
constexpr uint kNoAutoloading = 0x4;

QDBusMessage call(const QDBusConnection& bus, const QString& method, const QVariantList& args) {
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(args);
    return bus.call(message, QDBus::Block, kTimeoutMs);
}

// The four strings must keep this order, which holder_of also relies on: component id, action id,
// then the display names of both. The component id doubles as its display name.
QStringList action_id(const QString& component, const QString& id, const QString& description = {}) {
    return {component, id, component, description.isEmpty() ? id : description};
}

std::string first_key(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    const auto keys = qdbus_cast<QList<int>>(reply.arguments().value(0));
    // Zero marks an empty slot, so {0, 0x04000041} gives the text for Ctrl+A.
    for (int code : keys)
        if (code != 0)
            return accelerator_of(code);
    return {};
}

} // namespace

bool present(const QDBusConnection& bus) {
    // The order matters: interface() can be null without a bus connection.
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

// Builds Qt's portable text and lets Qt parse it: PageUp with kControl and kAlt becomes
// "Ctrl+Alt+PgUp". A name missing from the table is passed on unchanged.
std::optional<int> key_code(const HotKey& key) {
    static const std::pair<const char*, const char*> renamed[] = {
        {"Enter", "Return"}, {"PageUp", "PgUp"}, {"PageDown", "PgDown"}, {"Delete", "Del"},
        {"Minus", "-"},      {"Equal", "="},     {"BracketLeft", "["},   {"BracketRight", "]"},
        {"Backslash", "\\"}, {"Semicolon", ";"}, {"Quote", "'"},         {"Comma", ","},
        {"Period", "."},     {"Slash", "/"},     {"Backquote", "`"},
    };
    QString name = QString::fromStdString(key.key);
    for (const auto& [ours, qt] : renamed)
        if (key.key == ours)
            name = QString::fromLatin1(qt);
    QString text;
    if (key.modifiers & kControl)
        text += QStringLiteral("Ctrl+");
    if (key.modifiers & kAlt)
        text += QStringLiteral("Alt+");
    if (key.modifiers & kShift)
        text += QStringLiteral("Shift+");
    if (key.modifiers & kSuper)
        text += QStringLiteral("Meta+");
    const QKeySequence sequence = QKeySequence::fromString(text + name, QKeySequence::PortableText);
    // Text may parse to nothing, to several chords or to an unknown key; only a single known chord
    // fits in one integer.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0].toCombined();
}

std::string accelerator_of(int code) {
    if (code == 0)
        return {};
    QString text = QKeySequence(code).toString(QKeySequence::PortableText);
    // Qt's Meta is the key the rest of the program calls Super.
    text.replace(QStringLiteral("Meta+"), QStringLiteral("Super+"));
    return text.toStdString();
}

std::string active_key(const QDBusConnection& bus, const QString& component, const QString& id) {
    return first_key(call(bus, QStringLiteral("shortcut"), {action_id(component, id)}));
}

// nullopt covers a free key, one held by `component` itself, a key Qt cannot express and a failed
// call.
std::optional<std::string> holder_of(const QDBusConnection& bus, const HotKey& key,
                                     const QString& component) {
    const auto code = key_code(key);
    if (!code)
        return std::nullopt;
    const QDBusMessage reply = call(bus, QStringLiteral("action"), {*code});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    const QStringList holder = reply.arguments().value(0).toStringList();
    if (holder.size() < 4 || holder[0].isEmpty() || holder[0] == component)
        return std::nullopt;
    const QString owner = holder[2].isEmpty() ? holder[0] : holder[2];
    const QString action = holder[3].isEmpty() ? holder[1] : holder[3];
    // Avoids "App (App)" when both names are equal.
    if (action == owner)
        return owner.toStdString();
    return (action + QStringLiteral(" (") + owner + QLatin1Char(')')).toStdString();
}

// Returns the key the daemon reports afterwards, which callers should compare with the one
// requested. A key without a code changes nothing and yields the current one.
std::string set_key(const QDBusConnection& bus, const QString& component, const QString& id,
                    const QString& description, const HotKey& key) {
    const auto code = key_code(key);
    if (!code)
        return active_key(bus, component, id);
    return first_key(call(
        bus, QStringLiteral("setShortcut"),
        {action_id(component, id, description), QVariant::fromValue(QList<int>{*code}), kNoAutoloading}));
}

} // namespace wisp::platform::kglobalaccel
