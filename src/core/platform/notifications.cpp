/*
 * Shows desktop notices through the notification service on the session bus. show() sends Notify
 * without waiting; the reply brings the id the service gave the notice. The signal handlers
 * compare that id to pick out this notifier's own notice, and the next show() passes it back to
 * replace the notice. On platforms other than Linux and FreeBSD, create() hands out a notifier
 * that shows nothing.
 */
#include "platform/notifications.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>

namespace wisp::platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// In the notification specification a click on the notice itself runs the action with this key, so
// button and click arrive as the same signal.
const QString kActionKey = QStringLiteral("default");

class InertNotifier final : public Notifier {
public:
    bool show(const Notice&) override { return false; }
};

class DbusNotifier final : public Notifier {
    Q_OBJECT
public:
    DbusNotifier() : m_bus(QDBusConnection::sessionBus()) {
        // The signals come from the service's unique name; matched on the well-known one, the
        // bus delivers them whichever process owns it now.
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(on_action_invoked(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(on_closed(uint, uint)));
    }

    bool show(const Notice& notice) override {
        if (!service_present())
            return false;
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        QVariantMap hints;
        if (!QGuiApplication::desktopFileName().isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
        QStringList actions;
        if (!notice.action_label.isEmpty())
            actions << kActionKey << notice.action_label;
        // m_id names the notice to replace, and 0 asks for a new one; -1 leaves the display time
        // to the service.
        call << QStringLiteral("Wisp") << m_id << QString() << notice.summary << notice.body << actions
             << hints << int(-1);
        // The watcher is a child of the notifier, so when the notifier is destroyed before the
        // reply, the lambda never runs.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            QDBusPendingReply<uint> reply = *watcher;
            if (!reply.isError())
                m_id = reply.value();
            watcher->deleteLater();
        });
        // True means only that there was a service to ask: an error reply comes later and leaves
        // m_id as it was.
        return true;
    }

private slots:
    void on_action_invoked(uint id, const QString& action) {
        // Other programs' notices come by on the same signal; only ours count.
        if (id != 0 && id == m_id && action == kActionKey)
            emit action_invoked();
    }
    void on_closed(uint id, uint reason) {
        (void)reason;
        if (id != 0 && id == m_id) {
            // Cleared before the signal, so a handler that calls show() asks for a new notice, not
            // to replace the closed one.
            m_id = 0;
            emit closed();
        }
    }

private:
    bool service_present() {
        if (!m_bus.isConnected() || !m_bus.interface())
            return false;
        QDBusConnectionInterface* names = m_bus.interface();
        // A service that is not running yet counts too if the bus can start it, which the Notify
        // call then causes.
        return names->isServiceRegistered(kService).value() ||
               names->activatableServiceNames().value().contains(kService);
    }

    QDBusConnection m_bus;
    uint m_id = 0; // the notice shown last, while it is up
};

} // namespace

std::unique_ptr<Notifier> Notifier::create() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return std::make_unique<DbusNotifier>();
#else
    return inert();
#endif
}

std::unique_ptr<Notifier> Notifier::inert() {
    return std::make_unique<InertNotifier>();
}

} // namespace wisp::platform

#include "notifications.moc"
