/*
 * Tells the user about a shortcut problem at most once per process, with a click leading to the
 * given action. The text is chosen by kind, then sent to the desktop's notification service over
 * the session bus; if there is no such service, the tray shows the message instead. Sending does
 * not wait for the server: the reply later supplies the id by which a listener recognises clicks
 * on this notification.
 */
#include "shell/shortcut_notice.h"
#include "shell/texts.h"

#include "shell/tray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace wisp::shortcut_notice {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Runs the click action when the notification server reports a click on our notification.
class ClickListener : public QObject {
    Q_OBJECT
public:
    explicit ClickListener(std::function<void()> action) : m_action(std::move(action)) {}
    void set_id(uint id) { m_id = id; }

public slots:
    void action_invoked(uint id, const QString& action) {
        // The signal also reports clicks on other applications' notifications, so the id must
        // match. Zero means the server has not answered yet, and matches nothing.
        if (id != 0 && id == m_id && !action.isEmpty() && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
    uint m_id = 0;
};

bool notification_service(QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface* names = bus.interface();
    // A service that is not running but can be activated counts too, as the bus starts it when the
    // call arrives.
    return names->isServiceRegistered(kService).value() ||
           names->activatableServiceNames().value().contains(kService);
}

bool send_notification(const QString& title_text, const QString& body_text, std::function<void()> on_click) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!notification_service(bus))
        return false;
    // Lives as long as the application: the user may click the notification much later.
    auto* listener = new ClickListener(std::move(on_click));
    listener->setParent(QCoreApplication::instance());
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), listener,
                SLOT(action_invoked(uint, QString)));

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    if (!QGuiApplication::desktopFileName().isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    // The argument types and their order must match the Notify signature, hence the explicit uint
    // and int. Zero replaces no earlier notification, and -1 leaves the expiry time to the server.
    // Actions come as pairs of key and label; "default" is the one invoked by clicking the
    // notification itself.
    call << QStringLiteral("Wisp") << uint(0) << QString() << title_text << body_text
         << QStringList{QStringLiteral("default"), ui_text(shell_texts::kOpenSettings)} << hints << int(-1);
    // Owned by the listener, so the watcher cannot outlive the object its handler writes to.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), listener);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, listener, [listener, watcher] {
        QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            listener->set_id(reply.value());
        watcher->deleteLater();
    });
    return true;
}

} // namespace

QString title(Kind kind, const QString& key) {
    switch (kind) {
    case kNoWholeDesktop:
        return ui_text(shell_texts::kSetUpShortcutsInDesktop);
    case kMoved:
        return ui_text(shell_texts::kQuickStageMoved).arg(key);
    case kNotWorking:
        break;
    }
    return ui_text(shell_texts::kShortcutNotWorking);
}

QString body(const std::string& message, Kind kind) {
    if (kind == kNoWholeDesktop)
        return ui_text(shell_texts::kNoWholeDesktopBody);
    return ui_text(shell_texts::kShortcutNotWorkingBody).arg(QString::fromStdString(message));
}

void tell_once(Kind kind, const std::string& message, std::function<void()> open_settings,
               const QString& key) {
    static bool told = false;
    // One flag serves all kinds: after a kMoved notice, a later kNotWorking one is dropped.
    if (told)
        return;
    told = true;
    // The action is copied into the first attempt because the tray fallback still needs it; only
    // the last use may move it.
    if (!send_notification(title(kind, key), body(message, kind), open_settings))
        (void)tray::show_message(title(kind, key), body(message, kind), std::move(open_settings));
}

} // namespace wisp::shortcut_notice

#include "shortcut_notice.moc"
