#pragma once

#include "common/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QSslError;

namespace wisp::http {

using Header = QPair<QByteArray, QByteArray>;
using Headers = QList<Header>;

struct Request {
    QByteArray method = "GET";
    QUrl url;
    Headers headers;
    std::optional<QByteArray> body; // sent as is; no body when empty optional
};

// Every HTTP answer, whatever its status: a 4xx or 5xx is an answer, not a transport failure.
struct Reply {
    int status = 0;
    Headers headers;
    QByteArray body;

    // The first header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// Shared between the caller and a running send(): cancel() aborts the request at once and the send
// answers kCancelledMessage. A token cancelled before send() stops it before anything goes out.
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool cancelled() const { return m_cancelled; }

signals:
    void cancelRequested();

private:
    bool m_cancelled = false;
};

// Texts of the facility's own failures. A refused address is named by its server
// ("https://host[:port]"), followed by kNotAllowedSuffix. Other transport failures carry Qt's
// network error text (proxy failures among them, as Qt names them).
inline constexpr const char* kNotAllowedSuffix = " is not an allowed server address.";
inline constexpr const char* kCancelledMessage = "request cancelled";
// %1: the transfer time-out in seconds.
inline constexpr const char* kTimedOut = "The server did not answer within %1 s.";
// %1: the host.
inline constexpr const char* kCutAnswer = "The connection to %1 broke off before the answer was complete.";
inline constexpr const char* kClosedUnanswered = "The connection to %1 closed before the server answered.";
inline constexpr const char* kCertificateOtherName = "The certificate of %1 is issued for another name.";
// %1: the host, %2: what TLS found wrong, in Qt's words.
inline constexpr const char* kCertificateUntrusted = "The certificate of %1 is not trusted (%2).";
inline constexpr const char* kCertificateInvalid = "The certificate of %1 is not valid (%2).";

// The refusal text for an address: "https://host.example is not an allowed server address.".
std::string not_allowed_message(const QUrl& url);

// The one road to the network. Every address, including every redirection target, is matched
// against the allow-list before anything is sent to it.
class Facility : public QObject {
    Q_OBJECT
public:
    explicit Facility(QStringList allowList, QObject* parent = nullptr);
    ~Facility() override;

    // Answers the reply for every HTTP answer, also a 4xx or 5xx whose body was cut; fails with a
    // transport error (Error::Kind::Transport, worded for the user) when the address is refused,
    // the transport fails (no connection, certificate, proxy, time-out) or a success answer did not
    // arrive whole (a stream reset, a closed connection), and with the bare kCancelledMessage when
    // the request is cancelled.
    QCoro::Task<Result<Reply>> send(Request request, std::shared_ptr<CancelToken> cancel = {});

    // Admits the team's own server at `base` for this installation: an https address (its host
    // and port exactly, any path) is added to the list; a loopback http address is on it already.
    // Any other address is refused with not_allowed_message.
    Status admit_server(const QUrl& base);

    const QStringList& allowList() const { return m_allowList; }
    // A request that receives nothing for this long fails; 0 waits forever.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    int transferTimeout() const { return m_transferTimeoutMs; }

private:
    // A failed request's transport error in words: time-out, certificate, a cut or unanswered
    // connection; else Qt's own text (proxy failures among them).
    std::string transport_message(const QNetworkReply& reply, int error, bool answered,
                                  const QList<QSslError>& sslErrors) const;

    QStringList m_allowList;
    QNetworkAccessManager* m_network;
    int m_transferTimeoutMs = 30000;
};

// Whether the address matches one of the URL patterns ("http://localhost:*/*",
// "https://*.example.com/*"). Scheme, host, port and path are compared in the form a URL parser
// gives them; query and fragment are not restricted.
bool allowed(const QUrl& url, const QStringList& patterns);

// The built-in HTTP allow-list.
QStringList builtInAllowList();

// The process's facility with the built-in allow-list, owned by the application object. Needs a
// QCoreApplication.
Facility& facility();
// Ends the process's facility and its kept-alive connections now, while the application object
// still exists (a command-line run ends before its application object does; Qt warns about a
// connection closed after it).
void release_facility();

} // namespace wisp::http
