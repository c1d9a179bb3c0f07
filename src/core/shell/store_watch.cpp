#include "shell/store_watch.h"

#include "events/event_bus.h"
#include "store/change_probe.h"

#include <QFile>

namespace wisp::store_watch {

namespace {

// After a write that showed no new commit yet: looks again after these waits, each from the last.
// A commit is in the header only once its frames are flushed, which a busy disk can take a good
// part of a second to do.
constexpr int kStoreLookAgainMs[] = {2, 8, 20, 40, 80, 150, 300, 600, 1000};
constexpr int kStoreLooks = static_cast<int>(std::size(kStoreLookAgainMs));

} // namespace

std::unique_ptr<StoreWatch> StoreWatch::start(EventBus& bus) {
    auto probe = db::ChangeProbe::open();
    if (!probe)
        return nullptr;
    std::unique_ptr<StoreWatch> watch(new StoreWatch(bus, std::move(*probe)));
    if (watch->m_watcher.files().isEmpty())
        return nullptr;
    return watch;
}

StoreWatch::StoreWatch(EventBus& bus, std::unique_ptr<db::ChangeProbe> probe)
    : m_bus(bus), m_probe(std::move(probe)) {
    m_watcher.addPath(QFile::decodeName(m_probe->wal_path().c_str()));
    m_again.setSingleShot(true);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StoreWatch::written);
    connect(&m_again, &QTimer::timeout, this, &StoreWatch::look);
}

StoreWatch::~StoreWatch() = default;

void StoreWatch::written() {
    // The WAL stays while the probe holds its connection; should it be replaced all the same, the
    // watch follows the new file.
    const QString wal = QFile::decodeName(m_probe->wal_path().c_str());
    if (m_watcher.files().isEmpty() && QFile::exists(wal))
        m_watcher.addPath(wal);
    m_looks_left = kStoreLooks;
    m_again.stop();
    look();
}

void StoreWatch::look() {
    if (m_probe->changed_elsewhere()) {
        m_looks_left = 0;
        m_bus.emit_all(QStringLiteral("wisp:local-changed"),
                       Json{{"source", "store"}, {"scopes", Json::array({"entries", "commits"})}});
        emit announced();
        return;
    }
    if (m_looks_left <= 0)
        return;
    m_again.start(kStoreLookAgainMs[kStoreLooks - m_looks_left]);
    --m_looks_left;
}

} // namespace wisp::store_watch
