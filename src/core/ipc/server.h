#pragma once

#include "bridge/request.h"
#include "common/result.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class QLocalServer;
class QLocalSocket;

namespace wisp::ipc {

// The app's end of the local socket: reads one framed request per connection, answers it with
// the handler's response on the thread of the event loop, and closes the connection. Only
// processes of the same user are answered. A peer gets an answer or a closed connection, never a
// hold on the app: a request too large, malformed or not complete in time is refused, and a
// connection lasts at most kConnectionLifetime whatever the peer does.
class Server : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bridge::Response(const bridge::Request&)>;

    static constexpr std::chrono::milliseconds kConnectionLifetime{10000};
    static constexpr int kMaxConnections = 16;

    explicit Server(Handler handler, QObject* parent = nullptr);
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
    ~Server() override;

    // How long a connection may last (kConnectionLifetime unless changed, for tests).
    void set_connection_lifetime(std::chrono::milliseconds lifetime) { m_lifetime = lifetime; }

    // Listens at `path`, replacing a stale socket file that nobody listens on. Fails when another
    // process already answers there.
    Status listen(const std::string& path);
    void close();

private:
    void accept_pending();
    void read_from(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const bridge::Response& response);

    // One connection's request as it arrives, until the connection ends.
    struct Pending;
    Pending* pending_of(const QLocalSocket* socket);

    Handler m_handler;
    QLocalServer* m_server;
    std::string m_path;
    std::unordered_map<const QLocalSocket*, std::unique_ptr<Pending>> m_pending;
    std::chrono::milliseconds m_lifetime = kConnectionLifetime;
};

} // namespace wisp::ipc
