#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <memory>

namespace wisp {
class EventBus;
}

namespace wisp::db {
class ChangeProbe;
}

namespace wisp::store_watch {

// Brings changes that other processes make to the store (a line staged with wispctl or by a git
// hook, a commit made from a terminal) to both windows, as the notice one window sends the other:
// the event "wisp:local-changed" from the source "store" with the scopes "entries" and "commits".
//
// The WAL is watched by the system (inotify), so nothing runs while nothing is written; each write
// to it has the probe compare the database's commit count with this process's own. A write is seen
// as it begins, before its commit is in the header (which comes after the flush), so a write that
// shows nothing new is looked at again, ever less often, for about two seconds.
class StoreWatch : public QObject {
    Q_OBJECT
public:
    // Needs the app's idle connection held; none when the store cannot be watched.
    static std::unique_ptr<StoreWatch> start(EventBus& bus);
    ~StoreWatch() override;

signals:
    // After each notice sent (tests wait for it).
    void announced();

private:
    StoreWatch(EventBus& bus, std::unique_ptr<db::ChangeProbe> probe);
    void written();
    void look();

    EventBus& m_bus;
    std::unique_ptr<db::ChangeProbe> m_probe;
    QFileSystemWatcher m_watcher;
    QTimer m_again;
    int m_looks_left = 0;
};

} // namespace wisp::store_watch
