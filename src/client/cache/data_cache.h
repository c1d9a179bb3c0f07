#pragma once

#include "client/cache/cache_keys.h"
#include "client/time/clock.h"
#include "common/json.h"
#include "common/result.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wisp::client {

// An answer the cache holds, read like a std::optional<Json>. Snapshots share it: handing a long
// list to every observer of its key copies no JSON.
class CachedJson {
public:
    CachedJson() = default;
    CachedJson(std::nullopt_t) {}
    CachedJson(Json value) : m_value(std::make_shared<const Json>(std::move(value))) {}
    CachedJson& operator=(std::nullopt_t) {
        m_value.reset();
        return *this;
    }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const Json& operator*() const { return *m_value; }
    const Json* operator->() const { return m_value.get(); }
    const Json& value() const { return *m_value; }
    void reset() { m_value.reset(); }
    // What holds the answer, for views of its texts that must stay valid.
    std::shared_ptr<const Json> shared() const { return m_value; }
    // A copy for callers that keep an optional of their own.
    operator std::optional<Json>() const { return m_value ? std::optional<Json>(*m_value) : std::nullopt; }
    friend bool operator==(const CachedJson& held, const Json& other) { return held && *held == other; }
    friend bool operator==(const CachedJson& held, std::nullopt_t) { return !held; }

private:
    std::shared_ptr<const Json> m_value;
};

// What a view sees of one key.
struct CacheSnapshot {
    CachedJson data;                  // the last good answer; kept when a later read fails
    std::optional<std::string> error; // the last read's failure (after its retries); cleared by success
    bool loading = false;             // a read (first or refresh) is under way

    // No data yet and a read under way: views show their placeholders.
    bool first_load() const { return loading && !data.has_value(); }
};

// Reads the value of one key. The cache keeps the callable alive while it runs.
using CacheReader = std::function<QCoro::Task<Result<Json>>()>;

struct ReadOptions {
    // Failed reads are tried again this many times, after 1 s, 2 s, 4 s... (at most 30 s apart).
    int retries = 3;
};

class DataCache;

// A view's interest in one key; ends when destroyed (or reset()). Move-only.
class CacheSubscription {
public:
    CacheSubscription() = default;
    CacheSubscription(CacheSubscription&& other) noexcept;
    CacheSubscription& operator=(CacheSubscription&& other) noexcept;
    CacheSubscription(const CacheSubscription&) = delete;
    CacheSubscription& operator=(const CacheSubscription&) = delete;
    ~CacheSubscription();

    void reset();
    bool active() const { return m_cache != nullptr; }

private:
    friend class DataCache;
    CacheSubscription(DataCache* cache, QString id, std::uint64_t observer);

    QPointer<DataCache> m_cache;
    QString m_id;
    std::uint64_t m_observer = 0;
};

// One window's in-memory cache of what its views show, keyed by lists of texts.
//
// Every answer counts as stale as soon as it arrives: a view that starts observing a key, an
// invalidation, focus and coming back online all read observed keys again. A failed read is
// retried (1 s, 2 s, 4 s by default) before it counts as failed. A key that no view has observed
// for five minutes is dropped.
class DataCache : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDropAfter{5 * 60 * 1000};
    static constexpr std::chrono::milliseconds kFirstRetryDelay{1000};
    static constexpr std::chrono::milliseconds kMaxRetryDelay{30000};

    explicit DataCache(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~DataCache() override;

    // Starts observing `key`: `on_change` is called at once with the current snapshot and after
    // every change of it, and a read starts unless one is under way. The latest observer's reader
    // and options serve the key.
    [[nodiscard]] CacheSubscription observe(const CacheKey& key, CacheReader reader,
                                            std::function<void(const CacheSnapshot&)> on_change,
                                            ReadOptions options = {});

    // Marks every key under `prefix` stale and reads the observed ones again at once (a read under
    // way is superseded: the newest answer wins). Completes when those reads have settled.
    QCoro::Task<> invalidate(CacheKey prefix);

    // Sets a key's data directly (e.g. to the answer of a write), as if it had just been read.
    void set_data(const CacheKey& key, Json data);

    // Whether the window is on screen (a cache starts as if it were). While it is hidden its views
    // show nothing, so an invalidation or a refresh only marks their keys stale, except the keys
    // named here (something other than a view needs them, such as the synchronisation); the stale
    // ones are read at the next focus, or a moment after the window is shown again.
    void set_window_shown(bool shown);
    void read_while_hidden(CacheKey prefix);
    static constexpr std::chrono::milliseconds kShownReadDelay{250};

    // The current snapshot of a key; empty when the cache does not hold it.
    CacheSnapshot snapshot(const CacheKey& key) const;
    bool contains(const CacheKey& key) const;

public slots:
    // The window gained focus / the network came back: read every observed key again, except
    // those already being read.
    void on_focus();
    void on_online();

public:
    static QString key_id(const CacheKey& key) { return key.join(QLatin1Char('/')); }

private:
    struct Observer;
    struct Entry;
    struct ReadRun;
    struct RunAwaiter;

    friend class CacheSubscription;
    // The entry of a key, made empty when the cache does not hold it yet.
    Entry& entry_for(const CacheKey& key);
    void unobserve(const QString& id, std::uint64_t observer);

    // Starts a read of an entry (superseding any under way); answers its completion handle.
    std::shared_ptr<ReadRun> start_read(Entry& entry);
    QCoro::Task<> run_attempt(QString id, std::uint64_t generation, int attempt, CacheReader reader);
    void settle(const QString& id, std::uint64_t generation, Result<Json> result, int attempt);
    void refresh_observed();
    // Whether an observed entry is to be read now rather than when the window shows again.
    bool read_now(const Entry& entry) const;
    void read_stale();
    void notify(const QString& id);
    void schedule_drop(Entry& entry);

    Clock& m_clock;
    std::unordered_map<QString, std::unique_ptr<Entry>> m_entries;
    std::uint64_t m_next_observer = 1;
    bool m_shown = true;
    std::vector<CacheKey> m_read_while_hidden;
    Clock::TimerId m_shown_timer = 0;
};

} // namespace wisp::client
