#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <optional>

// A tiny HTTP/1.1 listener on a loopback address and an ephemeral port. It records every request that
// reaches it and answers what the test's responder returns: the raw bytes of a response, nullopt to
// never answer, or an empty array to close the connection without a word.
class LoopbackListener : public QObject {
    Q_OBJECT
public:
    struct Received {
        QByteArray method;
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const {
            for (const auto& [key, value] : headers)
                if (key.compare(name, Qt::CaseInsensitive) == 0)
                    return value;
            return {};
        }
    };
    using Responder = std::function<std::optional<QByteArray>(const Received&)>;

    explicit LoopbackListener(QHostAddress address = QHostAddress::LocalHost) {
        connect(&m_server, &QTcpServer::newConnection, this, &LoopbackListener::accept);
        m_server.listen(address, 0);
    }

    bool listening() const { return m_server.isListening(); }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://%1:%2%3")
                        .arg(m_server.serverAddress().toString())
                        .arg(m_server.serverPort())
                        .arg(path));
    }
    QString base() const { return url(QString()).toString(); }

    void respond(Responder responder) { m_responder = std::move(responder); }
    const QList<Received>& received() const { return m_received; }

    static QByteArray response(int status, const QByteArray& body,
                               const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        for (const auto& [name, value] : headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        return out + body;
    }

signals:
    void requestReceived();

private:
    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (auto request = parse(*buffer)) {
                    buffer->clear();
                    m_received.append(*request);
                    const auto answer = m_responder(*request);
                    emit requestReceived();
                    if (!answer)
                        return; // keep the connection open and silent
                    socket->write(*answer);
                    socket->disconnectFromHost();
                }
            });
        }
    }

    static std::optional<Received> parse(const QByteArray& data) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        const QList<QByteArray> lines = data.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Received r;
        r.method = requestLine.value(0);
        r.target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            r.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (data.size() < end + 4 + length)
            return std::nullopt;
        r.body = data.mid(end + 4, length);
        return r;
    }

    QTcpServer m_server;
    Responder m_responder = [](const Received&) { return std::optional<QByteArray>(response(200, "ok")); };
    QList<Received> m_received;
};
