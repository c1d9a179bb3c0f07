/*
 * Drives the desktop portal's file chooser without waiting for the dialog: a call goes out, a
 * watcher reports its reply, and the user's choice comes later as a Response signal on a request
 * object. open_file subscribes to the path it predicts for that object, on_open moves the
 * subscription when the reply names another, and on_response ends it and passes the result on. The
 * subscribed path and the flag for a call in flight together make up the busy state. The version
 * has to be read before a file is opened for the starting folder to be sent.
 */
#include "platform/file_portal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QMetaType>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kFileChooser = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// The filters' D-Bus form, a(sa(us)): a name and its patterns, each (0 = glob, pattern).
struct Pattern {
    uint kind = 0;
    QString pattern;
};
struct Filter {
    QString name;
    QList<Pattern> patterns;
};

// Both operators of a type go through its fields in the same order; QtDBus derives the signature,
// here (us), from what is streamed.
QDBusArgument& operator<<(QDBusArgument& out, const Pattern& pattern) {
    out.beginStructure();
    out << pattern.kind << pattern.pattern;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Pattern& pattern) {
    in.beginStructure();
    in >> pattern.kind >> pattern.pattern;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const Filter& filter) {
    out.beginStructure();
    out << filter.name << filter.patterns;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, Filter& filter) {
    in.beginStructure();
    in >> filter.name >> filter.patterns;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(Pattern)
Q_DECLARE_METATYPE(Filter)

namespace wisp::platform {

FilePortal::FilePortal(QObject* parent) : QObject(parent) {
    // Inner types come first: to work out the signature of a list or a structure, QtDBus needs the
    // types inside it registered already.
    qDBusRegisterMetaType<Pattern>();
    qDBusRegisterMetaType<QList<Pattern>>();
    qDBusRegisterMetaType<Filter>();
    qDBusRegisterMetaType<QList<Filter>>();
}

void FilePortal::read_version() {
    // Only a portal that runs: a session without one gets the answer at once (and starts none).
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A failed query gives false here too, so it ends as "no portal".
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService).value()) {
        emit version_read(std::nullopt);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kFileChooser << QStringLiteral("version");
    // After 5 seconds without an answer the watcher finishes with an error, which on_version
    // reports as no version.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &FilePortal::on_version);
}

void FilePortal::on_version(QDBusPendingCallWatcher* call) {
    // Deleted later, not here, since this runs inside the watcher's own signal.
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    m_version.reset();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        QVariant value = reply.arguments().first();
        // Properties.Get wraps the value in a D-Bus variant, so one layer is taken off before the
        // number is read.
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        bool ok = false;
        const uint version = value.toUInt(&ok);
        if (ok)
            m_version = version;
    }
    emit version_read(m_version);
}

void FilePortal::open_file(const FilePortalRequest& request) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A call made while a request is open is turned down before any state changes, so the open
    // request goes on.
    if (busy() || !bus.isConnected()) {
        emit call_failed();
        return;
    }
    // The Response may come before OpenFile's reply: listen where the request will be first.
    const QString token =
        QStringLiteral("wisp_files_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_token);
    // The portal builds the path from the caller's unique name without its colon and with dots as
    // underscores: ":1.42" becomes "1_42", and with process 900 and its first token the path ends
    // in request/1_42/wisp_files_900_1.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    listen(QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token));

    QList<Filter> filters;
    for (const auto& [name, globs] : request.filters) {
        Filter filter{name, {}};
        for (const QString& glob : globs)
            filter.patterns << Pattern{0, glob};
        filters << filter;
    }
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("multiple"), request.multiple);
    options.insert(QStringLiteral("modal"), true);
    if (!filters.isEmpty()) {
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.first()));
    }
    if (!request.current_folder.isEmpty() && m_version.value_or(0) >= 3) {
        // A path as bytes with its closing nul.
        QByteArray folder = request.current_folder.toUtf8();
        folder.append('\0');
        options.insert(QStringLiteral("current_folder"), folder);
    }
    QDBusMessage open =
        QDBusMessage::createMethodCall(kService, kPath, kFileChooser, QStringLiteral("OpenFile"));
    open << request.parent_window << request.title << options;
    // The Response may clear m_request_path before the reply is in; this flag keeps busy() true
    // until on_open has run.
    m_calling = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(open, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &FilePortal::on_open);
}

void FilePortal::on_open(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    m_calling = false;
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        stop_listening();
        emit call_failed();
        return;
    }
    // Older portals put the request elsewhere than the token says.
    const QString path = reply.value().path();
    // An empty path means that the Response has already come and ended the request. Listening
    // again would then wait for a signal that does not come twice, and busy() would stay true.
    if (!m_request_path.isEmpty() && path != m_request_path) {
        stop_listening();
        listen(path);
    }
}

void FilePortal::listen(const QString& path) {
    m_request_path = path;
    QDBusConnection::sessionBus().connect(kService, path, kRequest, QStringLiteral("Response"), this,
                                          SLOT(on_response(QDBusMessage)));
}

void FilePortal::stop_listening() {
    if (m_request_path.isEmpty())
        return;
    QDBusConnection::sessionBus().disconnect(kService, m_request_path, kRequest, QStringLiteral("Response"),
                                             this, SLOT(on_response(QDBusMessage)));
    m_request_path.clear();
}

void FilePortal::on_response(const QDBusMessage& message) {
    // Drops a signal for a path that is no longer the current one.
    if (message.path() != m_request_path)
        return;
    // Done before answered is emitted, so that this request no longer counts in busy() when the
    // receiver runs.
    stop_listening();
    const QList<QVariant> arguments = message.arguments();
    // What a message with too few arguments is passed on as: 2, the portal's code for a request
    // that ended in some other way than a choice or a cancel, with no results.
    uint response = 2;
    QVariantMap results;
    if (arguments.size() >= 2) {
        response = arguments.at(0).toUInt();
        const QVariant raw = arguments.at(1);
        // A nested a{sv} usually arrives still marshalled, as a QDBusArgument, and toMap() would
        // give an empty map for it.
        results = raw.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(raw.value<QDBusArgument>())
                                                  : raw.toMap();
    }
    emit answered(response, results);
}

} // namespace wisp::platform
