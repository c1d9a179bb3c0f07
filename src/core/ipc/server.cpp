/*
 * Serves local connections on the event loop. accept_pending drops peers of other users, records
 * the rest in m_pending and starts their timer; read_from feeds arriving bytes to that
 * connection's FrameReader and, once the frame is whole, calls the handler and passes its result
 * to answer, which writes it and starts the disconnect. Disconnecting leads to deleteLater, and
 * destruction of the socket erases its record, so an entry in m_pending lasts as long as its
 * socket object.
 */
#include "ipc/server.h"

#include "ipc/ipc.h"
#include "ipc/protocol.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>

namespace wisp::ipc {
namespace {

// The socket's directory is already private; the peer's credentials are checked as well, so a
// socket that was somehow reachable still answers no other user.
bool peer_is_same_user(const QLocalSocket* socket) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    const auto fd = static_cast<int>(socket->socketDescriptor());
    // SO_PEERCRED gives the user the peer had when it connected, filled in by the kernel rather
    // than sent by the peer.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

constexpr const char* kTooLarge = "The request is too large.";
constexpr const char* kTooSlow = "The request did not arrive in time.";
constexpr const char* kBusy = "Wisp is busy with other requests; try again.";

} // namespace

// answered is set once a response is on its way; it stops later bytes and the timer from producing
// a second one.
struct Server::Pending {
    protocol::FrameReader reader{protocol::kMaxRequestFrame};
    bool answered = false;
};

Server::Pending* Server::pending_of(const QLocalSocket* socket) {
    auto it = m_pending.find(socket);
    return it == m_pending.end() ? nullptr : it->second.get();
}

Server::Server(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this)) {
    // Qt applies the option while it starts listening, so it must be set before listen is called.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &Server::accept_pending);
}

Server::~Server() {
    close();
}

Status Server::listen(const std::string& path) {
    const QString name = QString::fromStdString(path);
    // A leftover socket file would make the bind fail, so it is removed, but only when a trial
    // connection does not succeed; removing a live one would cut the other app off from new
    // clients.
    if (QFile::exists(name)) {
        if (is_listening(path))
            return fail("Another Wisp already answers at " + path + ".");
        QLocalServer::removeServer(name);
    }
    if (!m_server->listen(name))
        return fail("Cannot listen at " + path + ": " + m_server->errorString().toStdString());
    m_path = path;
    return {};
}

void Server::close() {
    if (m_server->isListening())
        m_server->close(); // also removes the socket file
    m_path.clear();
}

void Server::accept_pending() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peer_is_same_user(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_pending.emplace(socket, std::make_unique<Pending>());
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.erase(socket); });
        // Whatever the peer does or fails to do (send half a frame, never read the answer), the
        // connection ends: a request still incomplete is refused, and a peer that has not taken
        // its answer one more lifetime later is cut off.
        QPointer<QLocalSocket> guarded(socket);
        // The socket is the timer's context, so the timer dies with it. At the default 10000 ms an
        // incomplete request is refused after about 10 s, and a connection still open after about
        // 20 s is aborted.
        QTimer::singleShot(m_lifetime, socket, [this, guarded] {
            if (!guarded)
                return;
            if (Pending* p = pending_of(guarded); p && !p->answered)
                answer(guarded, bridge::Response::rejected(kTooSlow));
            QTimer::singleShot(m_lifetime, guarded, [guarded] {
                if (guarded)
                    guarded->abort();
            });
        });
        // This connection is already counted, so with a limit of 16 the seventeenth is turned
        // away; it keeps its timer and its record until the socket is destroyed.
        if (m_pending.size() > static_cast<std::size_t>(kMaxConnections)) {
            answer(socket, bridge::Response::rejected(kBusy));
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_from(socket); });
        // Bytes that came before the connect above raised their signal unheard, so they are read
        // now.
        if (socket->bytesAvailable() > 0)
            read_from(socket);
    }
}

void Server::read_from(QLocalSocket* socket) {
    Pending* pending = pending_of(socket);
    if (!pending || pending->answered) {
        socket->readAll(); // after the answer, anything more is ignored
        return;
    }
    const QByteArray bytes = socket->readAll();
    switch (
        pending->reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    case protocol::FrameReader::State::NeedMore:
        return;
    case protocol::FrameReader::State::TooLarge:
        answer(socket, bridge::Response::rejected(kTooLarge));
        return;
    case protocol::FrameReader::State::Complete:
        break;
    }
    auto request = protocol::decode_request(pending->reader.payload());
    answer(socket, request ? m_handler(*request) : bridge::Response::rejected(request.error()));
}

void Server::answer(QLocalSocket* socket, const bridge::Response& response) {
    if (Pending* pending = pending_of(socket))
        pending->answered = true;
    const std::string out = protocol::frame(protocol::encode_response(response));
    socket->write(out.data(), static_cast<qint64>(out.size()));
    socket->disconnectFromServer(); // after the answer has been written
}

} // namespace wisp::ipc
