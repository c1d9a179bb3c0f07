#pragma once

#include "client/cache/cache_keys.h"
#include "common/json.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace wisp {
class EventBus;
}

namespace wisp::client {

class DataCache;

// The event one window sends the other after changing local data.
inline constexpr char kLocalChangedEvent[] = "wisp:local-changed";

// Scopes named in the notice.
namespace scopes {
inline constexpr char kEntries[] = "entries";
inline constexpr char kCommits[] = "commits";
inline constexpr char kWorkspace[] = "workspace";
inline constexpr char kCredentials[] = "credentials";
inline constexpr char kSync[] = "sync";
// Sent by the core when the desktop's answer about the global shortcuts arrives.
inline constexpr char kShortcuts[] = "shortcuts";
} // namespace scopes

// The cache keys a notice with these scopes invalidates, each once, in first-named order; unknown
// scopes add nothing.
std::vector<CacheKey> keys_for_scopes(const QStringList& scope_names);

// Sends the notice to every window (the sender included) with `source` as the sender's label.
void send_local_change(EventBus& bus, const QString& source, const QStringList& scope_names);

// What an operation that changed local data does afterwards: invalidates `own_keys` in its own
// window's cache and sends the notice with `scope_names`, together; completes when the own reads
// have settled.
QCoro::Task<> refresh_and_announce(DataCache& cache, EventBus& bus, QString source,
                                   std::vector<CacheKey> own_keys, QStringList scope_names);

// Keeps one window's cache in step with the other window's changes and with focus. Lives as long
// as the window.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    ChangeListener(EventBus& bus, DataCache& cache, QString window_label, QObject* parent = nullptr);

    const QString& window_label() const { return m_label; }

public slots:
    // Gaining focus reads the observed keys again (the staged list and the waiting count among
    // them); losing it does nothing.
    void window_focus_changed(bool focused);

private:
    void on_notice(const Json& payload);

    DataCache& m_cache;
    QString m_label;
};

} // namespace wisp::client
