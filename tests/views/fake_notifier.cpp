// A desktop notification service for the process-level tests: owns org.freedesktop.Notifications
// on the session bus, prints every notification as "notify <id>\t<summary>\t<body>\t<actions>",
// and on a line "click <id>" on standard input reports the default action of that notification
// as invoked.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <iostream>
#include <string>

// Stands in for the desktop's notification service, with standard output and input as the test's
// side of it. main() registers the object before it claims the service name, so a client that sees
// the name can already call it, and then prints "ready". After that one event loop serves both the
// D-Bus calls into the slots and the lines on standard input. The id printed by Notify() is the
// one a later "click" line has to carry.
class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    using QObject::QObject;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        (void)app;
        (void)icon;
        (void)hints;
        (void)timeout;
        // A notification that replaces another keeps its id; otherwise the next number is taken,
        // starting at 1 because 0 means "replaces nothing". Calls with replaces 0, 1 and 0 return
        // 1, 1 and 2.
        const uint id = replaces != 0 ? replaces : ++m_last;
        std::printf("notify %u\t%s\t%s\t%s\n", id, qPrintable(summary), qPrintable(body),
                    qPrintable(actions.join(QLatin1Char(','))));
        // Output to a pipe is buffered in blocks, so without the flush a reader waiting for this
        // line might not get it.
        std::fflush(stdout);
        return id;
    }
    void CloseNotification(uint) {}
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
        vendor = QStringLiteral("wisp-tests");
        version = QStringLiteral("1");
        spec_version = QStringLiteral("1.2");
        return QStringLiteral("fake-notifier");
    }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    uint m_last = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Notifications notifications;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "fake-notifier: cannot own the notification service\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        // End of input stops the process, so it does not outlive a test that closes its end.
        if (!std::getline(std::cin, line)) {
            QCoreApplication::quit();
            return;
        }
        // True only when the line starts with "click ". The id begins after those six characters,
        // so "click 3" reports notification 3; other lines are ignored.
        if (line.rfind("click ", 0) == 0)
            emit notifications.ActionInvoked(static_cast<uint>(std::stoul(line.substr(6))),
                                             QStringLiteral("default"));
    });
    return QCoreApplication::exec();
}

#include "fake_notifier.moc"
