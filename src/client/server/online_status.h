#pragma once

#include <QObject>

namespace wisp::client {

// Whether the system has a network: offline only while the system's network information reports
// none at all; online where it has no backend. WISP_FORCE_OFFLINE=1 makes it offline for good
// (for trying the offline states without pulling a cable).
class OnlineStatus : public QObject {
    Q_OBJECT
public:
    // When to start following the system's network information. Loading it takes a plugin and a
    // conversation with the network service, which nothing shown at start-up waits for.
    enum class Follow { Now, Later };
    explicit OnlineStatus(QObject* parent = nullptr, Follow follow = Follow::Now);
    bool online() const { return m_online; }
    // Starts following the system's network information (once; online until then), and tells
    // `changed` if it finds the system offline.
    void follow_system();

signals:
    void changed(bool online);

private:
    void set(bool online);
    bool m_online = true;
    bool m_following = false;
};

} // namespace wisp::client
