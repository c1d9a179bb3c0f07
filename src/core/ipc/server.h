#pragma once

#include "bridge/request.h"
#include "common/result.h"

#include <QObject>

#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace wisp::ipc {

// The app's end of the local socket: reads one framed request per connection, answers it with
// the handler's response on the thread of the event loop, and closes the connection. Only
// processes of the same user are answered.
class Server : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bridge::Response(const bridge::Request&)>;

    explicit Server(Handler handler, QObject* parent = nullptr);
    ~Server() override;

    // Listens at `path`, replacing a stale socket file that nobody listens on. Fails when another
    // process already answers there.
    Status listen(const std::string& path);
    void close();

private:
    void accept_pending();
    void read_from(QLocalSocket* socket);

    Handler m_handler;
    QLocalServer* m_server;
    std::string m_path;
};

} // namespace wisp::ipc
