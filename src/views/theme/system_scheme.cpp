/*
 * Fetches the desktop's colour scheme from the portal over D-Bus and passes it on through
 * changed(). start() subscribes to the change signal and sends one asynchronous Read; either
 * answer is unwrapped, mapped to a scheme and handed to set(), which stores it before emitting.
 * The two handlers share m_heard_change, which lets a signal win over a Read answer that arrives
 * after it.
 */
#include "views/theme/system_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace wisp::views {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Read answers the value wrapped in a variant twice (the signal and ReadOne once); unwrap
// whatever nesting arrives.
std::optional<uint> unwrap(QVariant value) {
    // A value under two wrappers takes two passes. The limit of three keeps the loop finite;
    // whatever is still wrapped then fails toUInt() and gives nothing.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

SystemScheme::SystemScheme(QObject* parent) : QObject(parent) {}

std::optional<Scheme> SystemScheme::from_portal_value(uint value) {
    if (value == 1)
        return Scheme::Dark;
    if (value == 2)
        return Scheme::Light;
    return std::nullopt;
}

void SystemScheme::start() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before Read is sent, so a change between the two is not missed.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(on_setting_changed(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    // Owned by this object until on_read() disposes of it. With no answer within 2000 ms it
    // finishes with an error, which on_read() drops.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &SystemScheme::on_read);
}

void SystemScheme::on_read(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    if (m_heard_change)
        return;
    const QDBusMessage reply = call->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return; // no portal, or one without the appearance setting
    if (auto value = unwrap(reply.arguments().constFirst()))
        set(from_portal_value(*value));
}

void SystemScheme::on_setting_changed(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() != 3 || args[0].toString() != kNamespace || args[1].toString() != kKey)
        return;
    // Set only once the key matches, so changes to other settings do not discard the Read answer.
    // An unreadable value here clears the preference, whereas in on_read() it leaves the
    // preference alone.
    m_heard_change = true;
    const auto number = unwrap(args[2]);
    set(number ? from_portal_value(*number) : std::nullopt);
}

void SystemScheme::set(std::optional<Scheme> preference) {
    m_preference = preference;
    emit changed(preference);
}

} // namespace wisp::views
