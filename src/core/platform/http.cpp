/*
 * Sends HTTP requests as coroutines and lets them reach only addresses that match a list of URL
 * patterns. The same check runs on the requested address and on each redirection target, which the
 * network stack holds back until it is approved. Cancellation and a refused redirection both end
 * the request by aborting the reply, so send() looks at its own records of these before it reads
 * Qt's error.
 */
#include "platform/http.h"

#include "platform/allow_lists.h"
#include "platform/wildcard.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace wisp::http {

namespace {

struct Pattern {
    QString scheme;
    QString host;
    QString port; // "*" any port, "" the scheme's default port only
    QString path; // "*" wildcards
};

// Splits "scheme://host[:port][/path]". A pattern without a path allows any path.
std::optional<Pattern> parse_pattern(const QString& text) {
    const qsizetype schemeEnd = text.indexOf(QLatin1String("://"));
    // Rejects a missing separator as well as an empty scheme.
    if (schemeEnd <= 0)
        return std::nullopt;
    Pattern p;
    p.scheme = text.left(schemeEnd).toLower();
    const qsizetype authorityStart = schemeEnd + 3;
    qsizetype pathStart = text.indexOf(QLatin1Char('/'), authorityStart);
    if (pathStart < 0)
        pathStart = text.size();
    const QString authority = text.mid(authorityStart, pathStart - authorityStart);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    // An authority ending in "]" is a bare IPv6 address such as "[::1]", whose last colon belongs
    // to the address and does not start a port.
    if (colon >= 0 && !authority.endsWith(QLatin1Char(']'))) {
        p.host = authority.left(colon).toLower();
        p.port = authority.mid(colon + 1);
    } else {
        p.host = authority.toLower();
    }
    p.path = pathStart < text.size() ? text.mid(pathStart) : QStringLiteral("*");
    if (p.host.isEmpty())
        return std::nullopt;
    return p;
}

int default_port(const QString& scheme) {
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    // No real port equals -1, so for other schemes an explicit port is always compared by its
    // number.
    return -1;
}

} // namespace

QByteArray Reply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void CancelToken::cancel() {
    if (m_cancelled)
        return;
    // Set before the signal: aborting can finish the reply at once and resume send() inside the
    // emit, where it asks cancelled().
    m_cancelled = true;
    emit cancelRequested();
}

bool allowed(const QUrl& url, const QStringList& patterns) {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    // The host the network stack will connect to, in its ASCII (punycode), lower-case form.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return false;
    const int port = url.port();
    const QString portText = (port < 0 || port == default_port(scheme)) ? QString() : QString::number(port);
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");

    // One matching pattern is enough. A pattern that cannot be parsed admits nothing, and an empty
    // list refuses every address.
    for (const QString& text : patterns) {
        const auto pattern = parse_pattern(text);
        if (!pattern || pattern->scheme != scheme)
            continue;
        if (!wildcard_match(pattern->host, host))
            continue;
        if (pattern->port != QLatin1String("*") && pattern->port != portText)
            continue;
        if (wildcard_match(pattern->path, path))
            return true;
    }
    return false;
}

QStringList builtInAllowList() {
    QStringList list;
    // The length is passed along because a string_view need not end in a null character.
    for (std::string_view entry : allow_lists::kHttp)
        list.append(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    return list;
}

Facility::Facility(QStringList allowList, QObject* parent)
    : QObject(parent), m_allowList(std::move(allowList)), m_network(new QNetworkAccessManager(this)) {
    // send() still reads the reply after it has finished and disposes of it itself.
    m_network->setAutoDeleteReplies(false);
}

Facility::~Facility() = default;

QCoro::Task<Result<Reply>> Facility::send(Request request, std::shared_ptr<CancelToken> cancel) {
    const QString address = request.url.toString(QUrl::FullyEncoded);
    if (!allowed(request.url, m_allowList))
        co_return fail(kNotAllowedPrefix + address.toStdString());
    if (cancel && cancel->cancelled())
        co_return fail(kCancelledMessage);

    QNetworkRequest netRequest(request.url);
    // Redirections are followed only to addresses the allow-list admits.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                            QNetworkRequest::UserVerifiedRedirectPolicy);
    netRequest.setTransferTimeout(m_transferTimeoutMs);
    netRequest.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("wisp-desktop/1.0.0"));
    for (const auto& [name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    QNetworkReply* raw = request.body
                             ? m_network->sendCustomRequest(netRequest, request.method, *request.body)
                             : m_network->sendCustomRequest(netRequest, request.method);
    // Deferred deletion, because the coroutine may be resumed from one of the reply's own signals,
    // and deleting it there would pull it away in mid-emission.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    QString refusedRedirect;
    QObject::connect(raw, &QNetworkReply::redirected, raw, [&refusedRedirect, raw, this](const QUrl& target) {
        // The target may be relative, so it is made absolute before the check.
        const QUrl resolved = raw->url().resolved(target);
        if (allowed(resolved, m_allowList)) {
            // Under the user-verified policy the redirection is followed only after this signal.
            emit raw->redirectAllowed();
        } else {
            refusedRedirect = resolved.toString(QUrl::FullyEncoded);
            raw->abort();
        }
    });
    if (cancel)
        QObject::connect(cancel.get(), &CancelToken::cancelRequested, raw, &QNetworkReply::abort);

    // A reply that is already finished would not announce it again.
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished();

    // Both this case and a cancellation leave Qt's generic abort error on the reply, so they are
    // told apart before errorString() is used.
    if (!refusedRedirect.isEmpty())
        co_return fail(kNotAllowedPrefix + refusedRedirect.toStdString());
    if (cancel && cancel->cancelled())
        co_return fail(kCancelledMessage);

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are connection, time-out and proxy failures: whatever arrived is incomplete.
    const bool transportFailed =
        error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    // A 404 sets ContentNotFoundError (203) and a status, so it is returned as a reply; a refused
    // connection (1) fails here. A missing status means no HTTP answer came at all.
    if (transportFailed || !status.isValid())
        co_return fail(raw->errorString().toStdString());

    Reply answer;
    answer.status = status.toInt();
    answer.headers = raw->rawHeaderPairs();
    answer.body = raw->readAll();
    co_return answer;
}

Facility& facility() {
    // The pointer clears itself when the application object deletes the facility, so a later call
    // creates a new one instead of using a dangling pointer.
    static QPointer<Facility> instance;
    if (!instance)
        instance = new Facility(builtInAllowList(), QCoreApplication::instance());
    return *instance;
}

} // namespace wisp::http
