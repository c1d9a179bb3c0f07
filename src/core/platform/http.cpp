#include "platform/http.h"

#include "platform/allow_lists.h"
#include "platform/wildcard.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>

#if defined(Q_OS_LINUX)
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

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

// Qt leaves Nagle's algorithm on and writes a request's headers and the first 16 KiB of its body
// apart from the rest, so on a kept-alive HTTP/1.1 connection the rest waited for the server's
// delayed acknowledgement (about 40 ms a batch). Qt does not hand out the socket of a request:
// every TCP socket of the process gets TCP_NODELAY instead, which on Linux also sends at once
// what the kernel holds back. Harmless for the others: every write of ours is a whole message.
void send_without_delay() {
#if defined(Q_OS_LINUX)
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == own)
            continue;
        int domain = 0;
        int type = 0;
        socklen_t size = sizeof domain;
        if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 ||
            (domain != AF_INET && domain != AF_INET6))
            continue;
        size = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_STREAM)
            continue;
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ::closedir(dir);
#endif
}

QString host_of(const QUrl& url) {
    return url.host(QUrl::FullyEncoded);
}

std::string with_host(const char* text, const QUrl& url) {
    return QString::fromLatin1(text).arg(host_of(url)).toStdString();
}

bool untrusted(QSslError::SslError error) {
    switch (error) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
    case QSslError::CertificateRejected:
        return true;
    default:
        return false;
    }
}

// What TLS found wrong with the server's certificate, in words; empty when it named nothing.
std::string certificate_message(const QList<QSslError>& errors, const QUrl& url) {
    for (const QSslError& e : errors) {
        if (e.error() == QSslError::HostNameMismatch)
            return with_host(kCertificateOtherName, url);
    }
    for (const QSslError& e : errors) {
        if (untrusted(e.error()))
            return QString::fromLatin1(kCertificateUntrusted)
                .arg(host_of(url), e.errorString())
                .toStdString();
    }
    if (!errors.isEmpty())
        return QString::fromLatin1(kCertificateInvalid)
            .arg(host_of(url), errors.first().errorString())
            .toStdString();
    return {};
}

bool is_loopback_host(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
}

} // namespace

std::string not_allowed_message(const QUrl& url) {
    const QUrl server =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    QString named = server.isValid() && !server.host().isEmpty() ? server.toString(QUrl::FullyEncoded)
                                                                 : url.toString(QUrl::FullyEncoded);
    if (named.isEmpty())
        named = QStringLiteral("An empty address");
    return named.toStdString() + kNotAllowedSuffix;
}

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

Status Facility::admit_server(const QUrl& base) {
    const QString scheme = base.scheme().toLower();
    const QString host = base.host(QUrl::FullyEncoded).toLower();
    // A "*" would become a pattern's wildcard and admit every host it stands for.
    if (!base.isValid() || host.isEmpty() || host.contains(QLatin1Char('*')) || !base.userInfo().isEmpty())
        return fail(not_allowed_message(base));
    if (scheme == QLatin1String("http") && is_loopback_host(host) && allowed(base, m_allowList))
        return {};
    if (scheme != QLatin1String("https"))
        return fail(not_allowed_message(base));
    const int port = base.port();
    QString pattern = QStringLiteral("https://") + host;
    if (port >= 0 && port != 443)
        pattern += QLatin1Char(':') + QString::number(port);
    pattern += QStringLiteral("/*");
    if (!m_allowList.contains(pattern))
        m_allowList.append(pattern);
    return {};
}

std::string Facility::transport_message(const QNetworkReply& reply, int error, bool answered,
                                        const QList<QSslError>& sslErrors) const {
    const QUrl url = reply.url();
    switch (error) {
    case QNetworkReply::OperationCanceledError: // Qt's own transfer time-out (not our cancel)
    case QNetworkReply::TimeoutError:
        return QString::fromLatin1(kTimedOut).arg(m_transferTimeoutMs / 1000).toStdString();
    case QNetworkReply::SslHandshakeFailedError:
        if (auto words = certificate_message(sslErrors, url); !words.empty())
            return words;
        break;
    case QNetworkReply::RemoteHostClosedError:
        if (!answered)
            return with_host(kClosedUnanswered, url);
        break;
    default:
        break;
    }
    if (answered)
        return with_host(kCutAnswer, url);
    return reply.errorString().toStdString();
}

QCoro::Task<Result<Reply>> Facility::send(Request request, std::shared_ptr<CancelToken> cancel) {
    if (!allowed(request.url, m_allowList))
        co_return Error::transport(not_allowed_message(request.url));
    if (cancel && cancel->cancelled())
        co_return fail(kCancelledMessage);

    QNetworkRequest netRequest(request.url);
    // HTTP/2 where the server offers it (one connection, no head-of-line wait between requests).
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    // Redirections are followed only to addresses the allow-list admits.
    netRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                            QNetworkRequest::UserVerifiedRedirectPolicy);
    netRequest.setTransferTimeout(m_transferTimeoutMs);
    netRequest.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("wisp-desktop/1.0.0"));
    for (const auto& [name, value] : request.headers)
        netRequest.setRawHeader(name, value);

    const bool withBody = request.body.has_value();
    // A kept-alive connection already has its setting; a new one gets it once its request is
    // written, which also releases what the kernel holds back of it.
    if (withBody)
        send_without_delay();
    QNetworkReply* raw = request.body
                             ? m_network->sendCustomRequest(netRequest, request.method, *request.body)
                             : m_network->sendCustomRequest(netRequest, request.method);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    if (withBody) {
        QObject::connect(raw, &QNetworkReply::requestSent, raw, [] { send_without_delay(); });
        QObject::connect(raw, &QNetworkReply::uploadProgress, raw, [raw](qint64 sent, qint64) {
            if (sent > 0)
                send_without_delay();
            QObject::disconnect(raw, &QNetworkReply::uploadProgress, nullptr, nullptr);
        });
    }
    QList<QSslError> sslErrors;
    QObject::connect(raw, &QNetworkReply::sslErrors, raw,
                     [&sslErrors](const QList<QSslError>& errors) { sslErrors = errors; });

    QUrl refusedRedirect;
    QObject::connect(raw, &QNetworkReply::redirected, raw, [&refusedRedirect, raw, this](const QUrl& target) {
        const QUrl resolved = raw->url().resolved(target);
        if (allowed(resolved, m_allowList)) {
            emit raw->redirectAllowed();
        } else {
            refusedRedirect = resolved;
            raw->abort();
        }
    });
    if (cancel)
        QObject::connect(cancel.get(), &CancelToken::cancelRequested, raw, &QNetworkReply::abort);

    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished();

    if (!refusedRedirect.isEmpty())
        co_return Error::transport(not_allowed_message(refusedRedirect));
    if (cancel && cancel->cancelled())
        co_return fail(kCancelledMessage);

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int code = status.isValid() ? status.toInt() : 0;
    // Errors below 200 are connection, time-out and proxy failures: whatever arrived is incomplete.
    // A success status with any error is an answer cut short (an HTTP/2 stream reset after the
    // headers is reported as a server error with status 200): never an empty success.
    const bool transportFailed = error != QNetworkReply::NoError &&
                                 (error < QNetworkReply::ContentAccessDenied || (code >= 200 && code <= 299));
    if (transportFailed || !status.isValid())
        co_return Error::transport(transport_message(*raw, error, status.isValid(), sslErrors));

    Reply answer;
    answer.status = status.toInt();
    answer.headers = raw->rawHeaderPairs();
    answer.body = raw->readAll();
    co_return answer;
}

namespace {
QPointer<Facility>& process_facility() {
    static QPointer<Facility> instance;
    return instance;
}
} // namespace

Facility& facility() {
    QPointer<Facility>& instance = process_facility();
    if (!instance)
        instance = new Facility(builtInAllowList(), QCoreApplication::instance());
    return *instance;
}

void release_facility() {
    delete process_facility().data();
}

} // namespace wisp::http
