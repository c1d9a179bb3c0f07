#include "platform/hotkeys_portal.h"

#include "platform/kglobalaccel.h"
#include "platform/portal_shortcuts.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace wisp::platform {
namespace {

// The Request's response codes.
constexpr uint kGranted = 0;
constexpr uint kCancelled = 1;
// Not the portal's: the call itself failed.
constexpr uint kCallFailed = 100;

// A session the desktop closes again soon after it was made is not bound again at once.
constexpr int kFirstRetryMs = 250;
constexpr int kMaxRetryMs = 60000;
constexpr qint64 kSettledSessionMs = 60000;
// A session refused at once is asked for once more (the desktop may still be closing the previous
// one under the same token); refused again, the portal counts as offering no shortcuts.
constexpr int kSessionAttempts = 2;

// The session's token, the same at every start: desktops file the shortcuts under it (Plasma names
// its shortcut component after it), so the user's keys stay with the app. Made of the app id's
// last part ("io.wispapp.Wisp" gives "wisp"), as a token may hold only letters, digits and "_".
QString stable_session_token(const QString& app_id) {
    QString token = app_id.section(QLatin1Char('.'), -1).toLower();
    token.remove(QRegularExpression(QStringLiteral("[^a-z0-9_]")));
    return token.isEmpty() ? QStringLiteral("wisp") : token;
}

// "Alt+Space", as messages name a key.
std::string accelerator_text(const HotKey& key) {
    const auto code = kglobalaccel::key_code(key);
    return code ? kglobalaccel::accelerator_of(*code) : key.key;
}

// Starts as a failed call, so an answer that was not filled in is not mistaken for consent. The
// error text is set only when the call itself failed; the results come from the portal's response.
struct Answer {
    uint code = kCallFailed;
    QVariantMap results;
    QString error;
};

class PortalHotkeyService final : public QObject, public HotkeyService {
    Q_OBJECT

public:
    PortalHotkeyService(QDBusConnection bus, QString app_id)
        : m_bus(std::move(bus)), m_app_id(std::move(app_id)), m_session_token(stable_session_token(m_app_id)),
          m_watcher(portal::kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange) {
        portal::register_types();
        connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &PortalHotkeyService::on_portal_restarted);
        m_rebind.setSingleShot(true);
        connect(&m_rebind, &QTimer::timeout, this, &PortalHotkeyService::start_session);
        for (const char* signal : {"Activated", "Deactivated", "ShortcutsChanged"})
            m_bus.connect(portal::kService, portal::kPath, portal::kGlobalShortcuts, QLatin1String(signal),
                          this, SLOT(on_shortcuts_signal(QDBusMessage)));
    }

    // Closing the session gives the shortcuts back to the desktop; the call is sent without
    // waiting for its reply.
    ~PortalHotkeyService() override {
        (void)unregister_all();
        for (const char* signal : {"Activated", "Deactivated", "ShortcutsChanged"})
            m_bus.disconnect(portal::kService, portal::kPath, portal::kGlobalShortcuts, QLatin1String(signal),
                             this, SLOT(on_shortcuts_signal(QDBusMessage)));
    }

    PortalHotkeyService(const PortalHotkeyService&) = delete;
    PortalHotkeyService& operator=(const PortalHotkeyService&) = delete;

    Status register_hotkey(const HotKey& key, Handler handler) override {
        const auto trigger = portal::trigger_of(key);
        if (!trigger)
            return fail("the desktop portal knows no key \"" + key.key + "\"");
        // The trigger text serves as the id too, so registering the same combination again
        // replaces its earlier handler.
        return register_named(*trigger, *trigger, key, std::move(handler));
    }

    Status register_named(const std::string& id, const std::string& description, const HotKey& key,
                          Handler handler) override {
        const auto trigger = portal::trigger_of(key);
        if (!trigger)
            return fail("the desktop portal knows no key \"" + key.key + "\"");
        std::erase_if(m_wanted, [&](const Wanted& w) { return w.id == id; });
        m_wanted.push_back(Wanted{id, description, *trigger, std::move(handler), key, accelerator_text(key)});
        // Combinations registered one after another are bound together, in one request.
        if (!m_bind_queued) {
            m_bind_queued = true;
            QTimer::singleShot(0, this, [this] {
                m_bind_queued = false;
                m_retries = 0;
                start_session();
            });
        }
        return {};
    }

    Status unregister_all() override {
        // A bind that is already queued may still fire; with nothing wanted, start_session() then
        // stops without making a session.
        m_wanted.clear();
        m_rebind.stop();
        close_session();
        return {};
    }

    void set_grant_listener(GrantListener listener) override { m_listener = std::move(listener); }
    bool answers_later() const override { return true; }

    std::optional<std::string> holder_of(const HotKey& key) const override {
        if (!kglobalaccel::present(m_bus))
            return std::nullopt;
        return kglobalaccel::holder_of(m_bus, key, m_session_token);
    }

private slots:
    void on_response(const QDBusMessage& message) {
        // One slot serves all requests, and the object path of the message tells which one is
        // answered. A request dropped in the meantime is no longer in the map.
        const auto found = m_requests.find(message.path());
        if (found == m_requests.end())
            return;
        // Moved out and unwatched before it runs, because the callback may send further requests
        // and so change the map.
        auto callback = std::move(found->second);
        unwatch(message.path());
        Answer answer;
        const QVariantList args = message.arguments();
        answer.code = args.value(0).toUInt();
        answer.results = qdbus_cast<QVariantMap>(args.value(1));
        callback(answer);
    }

    void on_shortcuts_signal(const QDBusMessage& message) {
        const QVariantList args = message.arguments();
        // Signals for another session are passed over. The check for an empty m_session matters
        // because a message without a readable session path would otherwise equal it.
        if (m_session.isEmpty() || args.value(0).value<QDBusObjectPath>().path() != m_session)
            return;
        // In this signal the second argument is the new list of shortcuts; in the other two it is
        // a shortcut's id.
        if (message.member() == QLatin1String("ShortcutsChanged")) {
            report(portal::shortcuts_from(args.value(1)));
            return;
        }
        const std::string id = args.value(1).toString().toStdString();
        const KeyState state =
            message.member() == QLatin1String("Activated") ? KeyState::Pressed : KeyState::Released;
        for (const Wanted& w : m_wanted) {
            if (w.id == id && w.handler) {
                Handler handler = w.handler; // the handler may change m_wanted
                handler(state);
                // Nothing of the loop may be used after the handler, since w and the iterators
                // dangle if it changed m_wanted.
                return;
            }
        }
    }

    void on_session_closed(const QDBusMessage& message) {
        if (message.path() != m_session)
            return;
        // Only forgotten, not closed: the desktop has ended the session already.
        forget_session();
        // The desktop ended it (a restart of the portal, a logout of its backend): bind again.
        rebind_later();
    }

    // A portal that went away took its sessions along without closing them; a new one knows
    // neither the app id nor the shortcuts.
    void on_portal_restarted(const QString&, const QString& old_owner, const QString& new_owner) {
        // An empty old owner means the portal has just appeared, so it took no session along.
        if (!old_owner.isEmpty())
            forget_session();
        m_app_registered = false;
        if (m_wanted.empty())
            return;
        if (new_owner.isEmpty()) {
            rebind_later(); // a portal started on demand comes back when it is called
        } else {
            // A retry still pending would tear down the session made here and ask the desktop a
            // second time.
            m_rebind.stop();
            start_session();
        }
    }

private:
    struct Wanted {
        std::string id;
        std::string description;
        std::string trigger;
        Handler handler;
        HotKey key;
        std::string accelerator;
    };
    using Callback = std::function<void(const Answer&)>;

    // Waits longer each time a fresh session is lost again soon.
    void rebind_later() {
        if (m_wanted.empty())
            return;
        // Doubles from 250 ms: 500, 1000 and so on to 32000 at the seventh retry after the first,
        // then 64000, cut to 60000. Holding the shift at 8 keeps the number from overflowing.
        const int delay = std::min(kMaxRetryMs, kFirstRetryMs << std::min(m_retries, 8));
        ++m_retries;
        m_rebind.start(delay);
    }

    QString next_token() {
        // The counter keeps tokens apart within this service, the random number from those of
        // others on the same connection. Letters, digits and underscores are all that a D-Bus
        // object path allows in a part.
        return QStringLiteral("wisp_%1_%2").arg(++m_tokens).arg(QRandomGenerator::global()->generate());
    }

    void start_session() {
        close_session();
        if (m_wanted.empty())
            return;
        const quint64 generation = m_generation;
        if (!m_app_registered) {
            // Only portals that know programs outside a sandbox by a registered id have this; the
            // others find the id themselves, so a failure here changes nothing.
            m_app_registered = true;
            auto call = QDBusMessage::createMethodCall(portal::kService, portal::kPath, portal::kHostRegistry,
                                                       QStringLiteral("Register"));
            call << m_app_id << QVariantMap();
            m_bus.asyncCall(call);
        }
        const QString token = next_token();
        auto call = QDBusMessage::createMethodCall(portal::kService, portal::kPath, portal::kGlobalShortcuts,
                                                   QStringLiteral("CreateSession"));
        // The shortcuts go in with the session too: some desktops (Plasma 5.27) make them only
        // from this option and ignore what BindShortcuts asks for.
        call << QVariantMap{{QStringLiteral("handle_token"), token},
                            {QStringLiteral("session_handle_token"), m_session_token},
                            {QStringLiteral("shortcuts"), QVariant::fromValue(wanted_shortcuts())}};
        request(call, token, [this, generation](const Answer& answer) {
            const QVariant handle = answer.results.value(QStringLiteral("session_handle"));
            const QString session =
                handle.canConvert<QDBusObjectPath>() && handle.userType() == qMetaTypeId<QDBusObjectPath>()
                    ? handle.value<QDBusObjectPath>().path()
                    : handle.toString();
            if (generation != m_generation) {
                // Unregistered or replaced while the desktop was answering.
                if (answer.code == kGranted && !session.isEmpty())
                    close_remote_session(session);
                return;
            }
            if (answer.code != kGranted || session.isEmpty()) {
                if (answer.code != kCancelled && ++m_failed_sessions < kSessionAttempts) {
                    m_rebind.start(kFirstRetryMs);
                    return;
                }
                refuse(answer, answer.code != kCancelled);
                return;
            }
            m_failed_sessions = 0;
            m_session = session;
            m_session_age.start();
            m_bus.connect(portal::kService, m_session, portal::kSession, QStringLiteral("Closed"), this,
                          SLOT(on_session_closed(QDBusMessage)));
            list(generation, true);
        });
    }

    portal::Shortcuts wanted_shortcuts() const {
        portal::Shortcuts shortcuts;
        for (const Wanted& w : m_wanted)
            shortcuts.push_back({QString::fromStdString(w.id),
                                 {{QStringLiteral("description"), QString::fromStdString(w.description)},
                                  {QStringLiteral("preferred_trigger"), QString::fromStdString(w.trigger)}}});
        return shortcuts;
    }

    // Whether the desktop already holds every shortcut we want, as the session made them.
    bool holds_all(const portal::Shortcuts& listed) const {
        return std::all_of(m_wanted.begin(), m_wanted.end(), [&](const Wanted& w) {
            return std::any_of(listed.begin(), listed.end(),
                               [&](const portal::Shortcut& s) { return s.id.toStdString() == w.id; });
        });
    }

    // Binding opens a settings window on some desktops (Plasma), so it is asked for only when the
    // session did not bring every shortcut along.
    void bind(quint64 generation) {
        const portal::Shortcuts shortcuts = wanted_shortcuts();
        const QString token = next_token();
        auto call = QDBusMessage::createMethodCall(portal::kService, portal::kPath, portal::kGlobalShortcuts,
                                                   QStringLiteral("BindShortcuts"));
        call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
             << QVariantMap{{QStringLiteral("handle_token"), token}};
        request(call, token, [this, generation](const Answer& answer) {
            if (generation != m_generation)
                return;
            if (answer.code != kGranted) {
                refuse(answer);
                return;
            }
            if (answer.results.contains(QStringLiteral("shortcuts")))
                settle(portal::shortcuts_from(answer.results.value(QStringLiteral("shortcuts"))));
            else
                list(generation, false); // some desktops answer the binding without saying what they bound
        });
    }

    // Lists what the session holds; right after CreateSession, binds what is missing.
    void list(quint64 generation, bool bind_missing) {
        const QString token = next_token();
        auto call = QDBusMessage::createMethodCall(portal::kService, portal::kPath, portal::kGlobalShortcuts,
                                                   QStringLiteral("ListShortcuts"));
        call << QVariant::fromValue(QDBusObjectPath(m_session))
             << QVariantMap{{QStringLiteral("handle_token"), token}};
        request(call, token, [this, generation, bind_missing](const Answer& answer) {
            if (generation != m_generation)
                return;
            if (answer.code != kGranted) {
                refuse(answer);
                return;
            }
            const portal::Shortcuts listed =
                portal::shortcuts_from(answer.results.value(QStringLiteral("shortcuts")));
            if (bind_missing && !holds_all(listed)) {
                bind(generation);
                return;
            }
            settle(listed);
        });
    }

    // The desktop's shortcuts are the truth. Where Plasma's daemon runs, it alone knows whether each
    // shortcut has a key that works (the portal reports the key it was asked for even when another
    // component holds it); a key the app asks for anew (the user applied it) is given there too,
    // while at start the desktop's keys, which the user may have changed, are kept.
    void settle(const portal::Shortcuts& bound) {
        if (!kglobalaccel::present(m_bus)) {
            report(bound);
            return;
        }
        HotkeyGrant grant;
        std::string missing;
        for (const Wanted& w : m_wanted) {
            const QString id = QString::fromStdString(w.id);
            std::string key = kglobalaccel::active_key(m_bus, m_session_token, id);
            const auto asked = m_asked.find(w.id);
            if (asked != m_asked.end() && asked->second != w.trigger)
                key = kglobalaccel::set_key(m_bus, m_session_token, id, QString::fromStdString(w.description),
                                            w.key);
            if (!key.empty()) {
                grant.triggers[w.id] = key;
                continue;
            }
            std::string why = w.accelerator;
            if (const auto holder = kglobalaccel::holder_of(m_bus, w.key, m_session_token))
                why += " belongs to " + *holder;
            else
                why += " is not free";
            missing += (missing.empty() ? "" : "; ") + w.description + " has no key: " + why;
        }
        for (const Wanted& w : m_wanted)
            m_asked[w.id] = w.trigger;
        if (!missing.empty())
            grant.error = "The desktop left " + missing +
                          ". Choose another key here, or change it in System Settings, Shortcuts.";
        if (m_listener)
            m_listener(grant);
    }

    // Calls a portal method that answers through a Request object. The answer is watched for
    // before the call goes out, at the path the portal will use, so it cannot be missed.
    void request(const QDBusMessage& call, const QString& token, Callback callback) {
        // The portal builds the path from the caller's unique bus name and the token, so it can be
        // worked out before the call is sent.
        const QString expected = portal::request_path(m_bus.baseService(), token);
        watch(expected, callback);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        // A reply without an error means only that the portal took the request; the decision
        // follows as a Response signal. An error means no such signal will come, so the callback
        // is run from here.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, expected, callback = std::move(callback)](QDBusPendingCallWatcher* finished) {
                    finished->deleteLater();
                    QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    if (reply.isError()) {
                        // The request was answered or dropped before the reply came, and its
                        // callback must not run now.
                        if (!m_requests.count(expected))
                            return;
                        unwatch(expected);
                        callback(Answer{kCallFailed, {}, reply.error().message()});
                        return;
                    }
                    // Portals older than the predictable paths answer on a path of their own.
                    const QString actual = reply.value().path();
                    // If the expected path is gone from the map, the response has already been
                    // handled or the session was dropped, so no watch is moved.
                    if (actual != expected && m_requests.count(expected)) {
                        unwatch(expected);
                        watch(actual, callback);
                    }
                });
    }

    void watch(const QString& path, Callback callback) {
        // Stored before the signal is connected, so a response that arrives finds its callback.
        m_requests[path] = std::move(callback);
        m_bus.connect(portal::kService, path, portal::kRequest, QStringLiteral("Response"), this,
                      SLOT(on_response(QDBusMessage)));
    }

    void unwatch(const QString& path) {
        m_requests.erase(path);
        m_bus.disconnect(portal::kService, path, portal::kRequest, QStringLiteral("Response"), this,
                         SLOT(on_response(QDBusMessage)));
    }

    void forget_session() {
        if (!m_session.isEmpty()) {
            m_bus.disconnect(portal::kService, m_session, portal::kSession, QStringLiteral("Closed"), this,
                             SLOT(on_session_closed(QDBusMessage)));
            // The age is meaningful only for a session that existed, hence inside this check. A
            // short-lived one leaves the count alone, and the delays keep growing.
            if (m_session_age.elapsed() >= kSettledSessionMs)
                m_retries = 0;
        }
        m_session.clear();
        ++m_generation; // answers still on their way belong to the old session
        while (!m_requests.empty())
            unwatch(m_requests.begin()->first);
    }

    void close_session() {
        // Copied first, because forget_session() clears the member. Forgetting before closing also
        // disconnects Closed, so our own closing does not set off a rebind.
        const QString session = m_session;
        forget_session();
        if (!session.isEmpty())
            close_remote_session(session);
    }

    void close_remote_session(const QString& session) {
        m_bus.asyncCall(QDBusMessage::createMethodCall(portal::kService, session, portal::kSession,
                                                       QStringLiteral("Close")));
    }

    // `no_portal`: the desktop will not make a session at all, so the portal is as good as absent.
    void refuse(const Answer& answer, bool no_portal = false) {
        HotkeyGrant grant;
        grant.no_portal = no_portal;
        if (answer.code == kCancelled)
            grant.error = "The desktop's request for the global shortcuts was cancelled.";
        else if (answer.code == kCallFailed && !answer.error.isEmpty())
            grant.error = "The desktop refused the global shortcuts (" + answer.error.toStdString() + ").";
        else
            grant.error = "The desktop refused the global shortcuts.";
        if (m_listener)
            m_listener(grant);
    }

    // What the desktop bound: a shortcut it left out, or left without a trigger, is not granted.
    void report(const portal::Shortcuts& bound) {
        // Triggers and error can both be filled. If "Open" is bound to Ctrl+O and "Search" is left
        // out, the grant holds one trigger and the error "The desktop left Search without a
        // shortcut."
        HotkeyGrant grant;
        std::string missing;
        for (const Wanted& w : m_wanted) {
            const auto found = std::find_if(bound.begin(), bound.end(), [&](const portal::Shortcut& s) {
                return s.id.toStdString() == w.id;
            });
            const QString trigger =
                found == bound.end()
                    ? QString()
                    : found->properties.value(QStringLiteral("trigger_description")).toString();
            if (trigger.isEmpty())
                missing += (missing.empty() ? "" : " and ") + w.description;
            else
                grant.triggers[w.id] = trigger.toStdString();
        }
        if (!missing.empty())
            grant.error = "The desktop left " + missing + " without a shortcut.";
        if (m_listener)
            m_listener(grant);
    }

    QDBusConnection m_bus;
    QString m_app_id;
    QString m_session_token;
    QDBusServiceWatcher m_watcher;
    // The trigger last asked for, by id, once the desktop has answered.
    std::map<std::string, std::string> m_asked;
    int m_failed_sessions = 0;
    std::vector<Wanted> m_wanted;
    GrantListener m_listener;
    // Requests still waiting for an answer, by the object path on which it will arrive.
    std::map<QString, Callback> m_requests;
    // The session's object path; empty while there is none or one is still being made.
    QString m_session;
    QElapsedTimer m_session_age;
    QTimer m_rebind;
    quint64 m_generation = 0;
    quint64 m_tokens = 0;
    int m_retries = 0;
    // True from the first registration of a batch until its timer fires, so that further ones join
    // it instead of starting sessions of their own.
    bool m_bind_queued = false;
    bool m_app_registered = false;
};

} // namespace

// Reads the version property of the shortcuts interface. The number itself is not looked at: a
// proper reply shows that the interface is there, while an error or a timeout counts as not
// offered.
bool portal_offers_global_shortcuts(const QDBusConnection& bus, int timeout_ms) {
    if (!bus.isConnected())
        return false;
    auto call = QDBusMessage::createMethodCall(portal::kService, portal::kPath,
                                               QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"));
    call << portal::kGlobalShortcuts << QStringLiteral("version");
    // Blocks without running the event loop, so no other handler of this thread runs in the middle
    // of the probe.
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeout_ms);
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::unique_ptr<HotkeyService> make_portal_hotkey_service(QDBusConnection bus, QString app_id) {
    return std::make_unique<PortalHotkeyService>(std::move(bus), std::move(app_id));
}

} // namespace wisp::platform

#include "hotkeys_portal.moc"
