#include "ipc/server.h"

#include "ipc/ipc.h"
#include "ipc/protocol.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace wisp::ipc {
namespace {

// The socket's directory is already private; the peer's credentials are checked as well, so a
// socket that was somehow reachable still answers no other user.
bool peer_is_same_user(const QLocalSocket* socket) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    const auto fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

const char* kBufferProperty = "wispBuffer";

} // namespace

Server::Server(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &Server::accept_pending);
}

Server::~Server() {
    close();
}

Status Server::listen(const std::string& path) {
    const QString name = QString::fromStdString(path);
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peer_is_same_user(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_from(socket); });
        if (socket->bytesAvailable() > 0)
            read_from(socket);
    }
}

void Server::read_from(QLocalSocket* socket) {
    QByteArray buffer = socket->property(kBufferProperty).toByteArray() + socket->readAll();
    if (buffer.size() < 4) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    const std::uint32_t length = protocol::frame_length(std::string_view(buffer.constData(), 4));
    if (length > protocol::kMaxFrame) {
        socket->abort();
        return;
    }
    if (static_cast<std::uint64_t>(buffer.size()) < 4u + length) {
        socket->setProperty(kBufferProperty, buffer);
        return;
    }
    socket->setProperty(kBufferProperty, QVariant());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);

    const std::string_view payload(buffer.constData() + 4, length);
    auto request = protocol::decode_request(payload);
    const bridge::Response response =
        request ? m_handler(*request) : bridge::Response::rejected(request.error());
    const std::string out = protocol::frame(protocol::encode_response(response));
    socket->write(out.data(), static_cast<qint64>(out.size()));
    socket->disconnectFromServer(); // after the answer has been written
}

} // namespace wisp::ipc
