/*
 * Keeps the caches of several windows in step after local data changes. An operation calls
 * refresh_and_announce, which invalidates its own window's keys and sends a notice naming the
 * sender and the changed scopes. Each ChangeListener receives the notice, ignores it when the
 * label is its own, and otherwise maps the scopes to cache keys and invalidates those.
 */
#include "client/cache/change_notice.h"

#include "client/cache/data_cache.h"
#include "events/event_bus.h"

#include <QSet>

namespace wisp::client {

namespace {

// The keys act as prefixes: workspace() covers each handle's entry, and staged() covers the staged
// count as well.
std::vector<CacheKey> scope_keys(const QString& scope) {
    using namespace cache_keys;
    if (scope == QLatin1String(scopes::kEntries) || scope == QLatin1String(scopes::kCommits))
        return {staged(), pending_count(), history()};
    if (scope == QLatin1String(scopes::kWorkspace))
        return {workspace(), staged(), github_work()};
    if (scope == QLatin1String(scopes::kCredentials))
        return {credentials(), workspace(), github_work()};
    if (scope == QLatin1String(scopes::kSync))
        return {pending_count(), staged(), history()};
    if (scope == QLatin1String(scopes::kShortcuts))
        return {shortcuts()};
    return {};
}

} // namespace

std::vector<CacheKey> keys_for_scopes(const QStringList& scope_names) {
    std::vector<CacheKey> keys;
    QSet<QString> seen;
    for (const QString& scope : scope_names) {
        for (CacheKey& key : scope_keys(scope)) {
            // Compares by the cache's own id, so the entries and sync scopes together give staged,
            // pending count and history once each.
            const QString id = DataCache::key_id(key);
            if (seen.contains(id))
                continue;
            seen.insert(id);
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

void send_local_change(EventBus& bus, const QString& source, const QStringList& scope_names) {
    Json names = Json::array();
    for (const QString& scope : scope_names)
        names.push_back(scope.toStdString());
    bus.emit_all(QString::fromLatin1(kLocalChangedEvent),
                 Json{{"source", source.toStdString()}, {"scopes", std::move(names)}});
}

// The bus and cache references are used only before the first suspension; the remaining parameters
// are held by value.
QCoro::Task<> refresh_and_announce(DataCache& cache, EventBus& bus, QString source,
                                   std::vector<CacheKey> own_keys, QStringList scope_names) {
    // QCoro tasks start when called, so the reads are already under way when the notice goes out.
    // Awaiting them one after another below therefore does not run them in sequence.
    std::vector<QCoro::Task<>> reads;
    reads.reserve(own_keys.size());
    for (CacheKey& key : own_keys)
        reads.push_back(cache.invalidate(std::move(key)));
    send_local_change(bus, source, scope_names);
    for (auto& read : reads)
        co_await read;
}

ChangeListener::ChangeListener(EventBus& bus, DataCache& cache, QString window_label, QObject* parent)
    : QObject(parent), m_cache(cache), m_label(std::move(window_label)) {
    bus.listen(m_label, QString::fromLatin1(kLocalChangedEvent), this,
               [this](const Json& payload) { on_notice(payload); });
}

void ChangeListener::window_focus_changed(bool focused) {
    // Every observed key is stale, so this reads the staged list and the waiting count again
    // together with the rest of what the window shows, each once.
    if (focused)
        m_cache.on_focus();
}

// A payload of the wrong shape is ignored, and scopes that are not strings are skipped. A notice
// without a source still counts as another window's.
void ChangeListener::on_notice(const Json& payload) {
    if (!payload.is_object())
        return;
    const auto source = payload.find("source");
    if (source != payload.end() && source->is_string() &&
        QString::fromStdString(source->get<std::string>()) == m_label)
        return; // our own notice: this window refreshed itself already
    const auto list = payload.find("scopes");
    if (list == payload.end() || !list->is_array())
        return;
    QStringList names;
    for (const Json& scope : *list)
        if (scope.is_string())
            names.append(QString::fromStdString(scope.get<std::string>()));
    // The returned task is not awaited; a QCoro coroutine runs on without it.
    for (CacheKey& key : keys_for_scopes(names))
        m_cache.invalidate(std::move(key));
}

} // namespace wisp::client
