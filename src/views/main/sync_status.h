#pragma once

#include "client/cache/data_cache.h"
#include "client/server/sync_chip.h"

#include <QWidget>

class QPushButton;

namespace wisp::client {
class SyncController;
}

namespace wisp::views {

class Chip;
class ElidedLabel;
class WindowContext;

// The sync status chip of the sidebar (offline, syncing, error, waiting, online); in the error
// phase the failure's message and Retry follow it. Shown while signed in.
class SyncStatus : public QWidget {
    Q_OBJECT
public:
    SyncStatus(WindowContext& context, client::SyncController& controller, QWidget* parent = nullptr);

    Chip* chip() const { return m_chip; }
    ElidedLabel* message() const { return m_message; }
    QPushButton* retry() const { return m_retry; }
    client::SyncPhase phase() const { return m_phase; }

private:
    void render();

    client::SyncController& m_controller;
    client::CacheSubscription m_count;
    client::CacheSubscription m_credentials;
    std::int64_t m_waiting = 0;
    bool m_signed_in = false;
    client::SyncPhase m_phase = client::SyncPhase::Online;
    Chip* m_chip = nullptr;
    ElidedLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace wisp::views
