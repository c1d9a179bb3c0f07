#pragma once

#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

class QDBusPendingCallWatcher;

namespace wisp::platform {

// What OpenFile is asked for.
struct FilePortalRequest {
    QString parent_window; // "x11:<xid>", or empty
    QString title;
    bool multiple = true;
    // Named lists of glob patterns; the first is the one selected.
    QList<std::pair<QString, QStringList>> filters;
    QString current_folder; // sent where the portal knows the option (version 3), when not empty
};

// The desktop portal's FileChooser on the session bus: reads its version, asks OpenFile and passes
// on the request's Response. One request at a time.
class FilePortal : public QObject {
    Q_OBJECT
public:
    explicit FilePortal(QObject* parent = nullptr);

    // Answers with version_read: the interface's version, or none (no bus, no portal running, no
    // FileChooser); at once when the session has no portal.
    void read_version();
    // Answers with answered (the Response signal's arguments) or with call_failed when the portal
    // refused the call.
    void open_file(const FilePortalRequest& request);
    bool busy() const { return !m_request_path.isEmpty() || m_calling; }

signals:
    void version_read(std::optional<uint> version);
    void answered(uint response, const QVariantMap& results);
    void call_failed();

private slots:
    void on_response(const QDBusMessage& message);

private:
    void on_version(QDBusPendingCallWatcher* call);
    void on_open(QDBusPendingCallWatcher* call);
    void listen(const QString& path);
    void stop_listening();

    std::optional<uint> m_version;
    QString m_request_path;
    bool m_calling = false;
    int m_token = 0;
};

} // namespace wisp::platform
