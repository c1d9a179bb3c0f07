// A stand-in for the desktop portal's GlobalShortcuts interface on a private D-Bus session, with
// the documented signatures: CreateSession, BindShortcuts and ListShortcuts answer through
// Request objects, Activated, Deactivated and ShortcutsChanged are sent on the portal object,
// Closed on the session. Tests steer it through io.wispapp.FakePortal on the same object:
//   SetMode(s)  "grant" (default), "cancel", "refuse", "fail" (a D-Bus error), "quiet" (binding
//               answered without its shortcuts), "session" (as Plasma 5.27: the shortcuts come from
//               CreateSession's option, BindShortcuts ignores its argument), "no-session"
//               (CreateSession is refused)
//   Activate(s id), ChangeTrigger(s id, s trigger), CloseSession(), Calls() -> as, Quit()
// Usage: fake_portal [--no-global-shortcuts]   (then the interface's version cannot be read)
#include "platform/portal_shortcuts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <map>

namespace portal = wisp::platform::portal;

namespace {

const QString kControl = QStringLiteral("io.wispapp.FakePortal");

class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(bool offers_shortcuts) : m_offers(offers_shortcuts) {}

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells QtDBus that the message was dealt with. Every branch ends in a reply or
    // an error, so a caller is never left waiting. Without the shortcuts option, calls to that
    // interface fall through to the unknown-method error at the end.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        const QString iface = message.interface();
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (iface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            // Only the interface name is checked, so any property asked of it reads as 1. The
            // value is wrapped in a QDBusVariant because Properties.Get returns a variant.
            if (m_offers && args.value(0).toString() == portal::kGlobalShortcuts)
                return reply(bus, message, {QVariant::fromValue(QDBusVariant(uint(1)))});
            return error(bus, message, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
        }
        if (iface == portal::kHostRegistry && member == QLatin1String("Register")) {
            m_calls << QStringLiteral("Register ") + args.value(0).toString();
            return reply(bus, message, {});
        }
        if (iface == portal::kSession && member == QLatin1String("Close")) {
            m_calls << QStringLiteral("Close");
            // A close for an older session is logged and answered, but must not drop the state of
            // the current one.
            if (message.path() == m_session)
                forget();
            return reply(bus, message, {});
        }
        if (iface == portal::kGlobalShortcuts && m_offers)
            return shortcuts_call(message, bus, member, args);
        if (iface == kControl)
            return control(message, bus, member, args);
        return error(bus, message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

private:
    bool shortcuts_call(const QDBusMessage& message, const QDBusConnection& bus, const QString& member,
                        const QVariantList& args) {
        const QString sender = message.service();
        if (member == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
            const QString request = portal::request_path(sender, options.value("handle_token").toString());
            const QString token = options.value("session_handle_token").toString();
            m_bound.clear();
            m_calls << QStringLiteral("CreateSession ") + token;
            reply(bus, message, {QVariant::fromValue(QDBusObjectPath(request))});
            if (m_mode == QLatin1String("no-session")) {
                respond(bus, request, 2, {});
                return true;
            }
            m_session = portal::session_path(sender, token);
            if (m_mode == QLatin1String("session"))
                for (const auto& s : qdbus_cast<portal::Shortcuts>(options.value("shortcuts")))
                    m_bound[s.id] = s.properties.value("preferred_trigger").toString();
            respond(bus, request, 0, {{QStringLiteral("session_handle"), m_session}});
            return true;
        }
        const QString session = args.value(0).value<QDBusObjectPath>().path();
        if (session != m_session || m_session.isEmpty())
            return error(bus, message, QStringLiteral("org.freedesktop.portal.Error.NotFound"));
        if (member == QLatin1String("BindShortcuts")) {
            const auto wanted = qdbus_cast<portal::Shortcuts>(args.value(1));
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(3));
            QString call = QStringLiteral("BindShortcuts");
            for (const auto& s : wanted) {
                call += QLatin1Char(' ') + s.id + QLatin1Char('=') +
                        s.properties.value("preferred_trigger").toString() + QLatin1Char('/') +
                        s.properties.value("description").toString();
            }
            m_calls << call;
            if (m_mode == QLatin1String("fail"))
                return error(bus, message, QStringLiteral("org.freedesktop.portal.Error.Failed"));
            const QString request = portal::request_path(sender, options.value("handle_token").toString());
            reply(bus, message, {QVariant::fromValue(QDBusObjectPath(request))});
            if (m_mode == QLatin1String("cancel") || m_mode == QLatin1String("refuse")) {
                respond(bus, request, m_mode == QLatin1String("cancel") ? 1 : 2, {});
                return true;
            }
            if (m_mode != QLatin1String("session"))
                for (const auto& s : wanted)
                    m_bound[s.id] = s.properties.value("preferred_trigger").toString();
            QVariantMap results;
            if (m_mode != QLatin1String("quiet"))
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound()));
            respond(bus, request, 0, results);
            return true;
        }
        if (member == QLatin1String("ListShortcuts")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(1));
            const QString request = portal::request_path(sender, options.value("handle_token").toString());
            m_calls << QStringLiteral("ListShortcuts");
            reply(bus, message, {QVariant::fromValue(QDBusObjectPath(request))});
            respond(bus, request, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound())}});
            return true;
        }
        return error(bus, message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

    // Branches that do not return early share the empty reply at the end. Signals are sent before
    // that reply, and D-Bus keeps one sender's messages in order, so a test that has its reply
    // knows the signals went out first.
    bool control(const QDBusMessage& message, const QDBusConnection& bus, const QString& member,
                 const QVariantList& args) {
        if (member == QLatin1String("SetMode")) {
            m_mode = args.value(0).toString();
        } else if (member == QLatin1String("Activate")) {
            if (m_session.isEmpty())
                return error(bus, message, QStringLiteral("io.wispapp.FakePortal.NoSession"));
            // The arguments are the session, the shortcut id, a 64-bit time in milliseconds and an
            // empty options map. The id is not checked against the bindings, so a test can also
            // activate one that was never bound.
            const QVariantList signal_args{QVariant::fromValue(QDBusObjectPath(m_session)), args.value(0),
                                           QVariant::fromValue(quint64(QDateTime::currentMSecsSinceEpoch())),
                                           QVariantMap()};
            // One control call stands for a whole key press: both signals carry the same
            // arguments, time included.
            for (const char* name : {"Activated", "Deactivated"}) {
                auto signal = QDBusMessage::createSignal(portal::kPath, portal::kGlobalShortcuts, name);
                signal.setArguments(signal_args);
                bus.send(signal);
            }
        } else if (member == QLatin1String("ChangeTrigger")) {
            // An id that was not bound is added. The signal then carries the full list, not just
            // the changed entry.
            m_bound[args.value(0).toString()] = args.value(1).toString();
            auto signal = QDBusMessage::createSignal(portal::kPath, portal::kGlobalShortcuts,
                                                     QStringLiteral("ShortcutsChanged"));
            signal.setArguments(
                {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(bound())});
            bus.send(signal);
        } else if (member == QLatin1String("CloseSession")) {
            // The signal needs the session's path, so it is made and sent before forget empties
            // it.
            auto signal = QDBusMessage::createSignal(m_session, portal::kSession, QStringLiteral("Closed"));
            signal.setArguments({QVariantMap()});
            bus.send(signal);
            forget();
        } else if (member == QLatin1String("Calls")) {
            return reply(bus, message, {m_calls});
        } else if (member == QLatin1String("Quit")) {
            // The zero timer fires only once control is back in the event loop, so the reply below
            // is sent before the program quits.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        } else {
            return error(bus, message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        }
        return reply(bus, message, {});
    }

    // Lists the bindings in the form the portal returns. They come out sorted by id, not in the
    // order they were bound, and the description is the id itself, not the text the client
    // supplied.
    portal::Shortcuts bound() const {
        portal::Shortcuts out;
        for (const auto& [id, trigger] : m_bound)
            out.push_back(
                {id,
                 {{QStringLiteral("description"), id}, {QStringLiteral("trigger_description"), trigger}}});
        return out;
    }

    // Ends the session but keeps the mode and the call log, so a test can still read what happened
    // after a close.
    void forget() {
        m_session.clear();
        m_bound.clear();
    }

    // The Request's answer goes out after the method's reply, as the portal sends it.
    static void respond(const QDBusConnection& bus, const QString& request, uint code,
                        const QVariantMap& results) {
        auto signal = QDBusMessage::createSignal(request, portal::kRequest, QStringLiteral("Response"));
        signal.setArguments({code, results});
        QDBusConnection(bus).send(signal);
    }
    // Returns true so that a handler can answer and report the message as handled in one
    // statement; error does the same.
    static bool reply(const QDBusConnection& bus, const QDBusMessage& message, const QVariantList& values) {
        QDBusConnection(bus).send(message.createReply(values));
        return true;
    }
    static bool error(const QDBusConnection& bus, const QDBusMessage& message, const QString& name) {
        QDBusConnection(bus).send(message.createErrorReply(name, name + QStringLiteral(" (fake portal)")));
        return true;
    }

    bool m_offers;
    QString m_mode = QStringLiteral("grant");
    // Empty while no session is open.
    QString m_session;
    // Trigger by shortcut id, for the current session.
    std::map<QString, QString> m_bound;
    // Grows for the life of the process and is never reset. Control calls are not recorded in it.
    QStringList m_calls;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // QtDBus can only convert the shortcut list to and from messages once its types are
    // registered, so this comes before the first call can arrive.
    portal::register_types();
    const bool offers = !app.arguments().contains(QStringLiteral("--no-global-shortcuts"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal fake(offers);
    // The fake of the previous test may still hold the name for a moment after it exited.
    bool owned = false;
    // Waits at most about five seconds: 250 attempts with a pause of 20 ms after each failed one.
    for (int attempt = 0; attempt < 250 && !owned; ++attempt) {
        owned = bus.registerService(portal::kService);
        if (!owned)
            QThread::msleep(20);
    }
    // SubPath is what brings in calls on session paths below the portal's own. The fake gives up
    // unless it has both the object and the bus name.
    if (!bus.registerVirtualObject(portal::kPath, &fake, QDBusConnection::SubPath) || !owned) {
        std::fprintf(stderr, "fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    // Printed only when the name and the object are in place, so whoever started the process can
    // wait for this line. The flush is needed because output to a pipe is otherwise held in a
    // buffer.
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
