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

// Texts of the facility's own failures. Other transport failures carry Qt's network error text.
inline constexpr const char* kNotAllowedPrefix = "url not allowed on the configured scope: ";
inline constexpr const char* kCancelledMessage = "request cancelled";

// The one road to the network. Every address, including every redirection target, is matched
// against the allow-list before anything is sent to it.
class Facility : public QObject {
    Q_OBJECT
public:
    explicit Facility(QStringList allowList, QObject* parent = nullptr);
    ~Facility() override;

    // Answers the reply for every HTTP answer; fails with a bare error text when the address is
    // refused, the request is cancelled, or the transport fails (no connection, time-out, ...).
    QCoro::Task<Result<Reply>> send(Request request, std::shared_ptr<CancelToken> cancel = {});

    const QStringList& allowList() const { return m_allowList; }
    // A request that receives nothing for this long fails; 0 waits forever.
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }
    int transferTimeout() const { return m_transferTimeoutMs; }

private:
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

} // namespace wisp::http
