/*
 * Holds one entry per key with its last answer, loading state and observers, and reads keys again
 * when they are observed, invalidated or the window gains focus. start_read launches run_attempt,
 * whose answer goes to settle; that schedules a retry or stores the outcome, and notify hands
 * observers a snapshot. A generation number decides which answer counts, while a ReadRun lets
 * invalidate wait for the key to settle. Callbacks and resumed coroutines can change the entry
 * map, so ids are copied and entries looked up again after calling out.
 */
#include "client/cache/data_cache.h"

#include <algorithm>
#include <exception>

namespace wisp::client {

struct DataCache::Observer {
    std::uint64_t id = 0;
    std::function<void(const CacheSnapshot&)> on_change;
    // Cleared when the observer leaves, because notify may still hold it in a copied list.
    bool active = true;
};

// One read of a key, from its start until it settles (retries and supersedings included).
struct DataCache::ReadRun {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    // Marks the run done and empties the list before resuming anyone, so a resumed coroutine may
    // use this run again without disturbing the loop.
    void finish() {
        done = true;
        auto resume = std::move(waiters);
        waiters.clear();
        for (auto handle : resume)
            handle.resume();
    }
};

struct DataCache::RunAwaiter {
    std::shared_ptr<ReadRun> run;
    // A settled run does not suspend the caller; a handle added after finish() would not be
    // resumed.
    bool await_ready() const noexcept { return run->done; }
    void await_suspend(std::coroutine_handle<> handle) { run->waiters.push_back(handle); }
    void await_resume() const noexcept {}
};

struct DataCache::Entry {
    CacheKey key;
    QString id;
    CacheSnapshot snapshot;
    CacheReader reader;
    ReadOptions options;
    std::vector<std::shared_ptr<Observer>> observers;
    std::uint64_t generation = 0; // of the latest read; older answers are dropped
    bool stale = false;           // invalidated while the window was hidden, not read yet
    std::shared_ptr<ReadRun> run; // set while a read is under way
    Clock::TimerId retry_timer = 0;
    Clock::TimerId drop_timer = 0;
};

namespace {

// Compares whole elements, not characters: {"queue"} covers {"queue", "staged"}, but {"work"} does
// not cover {"workspace"}. An empty prefix covers every key.
bool has_prefix(const CacheKey& key, const CacheKey& prefix) {
    if (key.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), key.begin());
}

} // namespace

// ---- CacheSubscription ----

CacheSubscription::CacheSubscription(DataCache* cache, QString id, std::uint64_t observer)
    : m_cache(cache), m_id(std::move(id)), m_observer(observer) {}

CacheSubscription::CacheSubscription(CacheSubscription&& other) noexcept
    : m_cache(std::move(other.m_cache)), m_id(std::move(other.m_id)), m_observer(other.m_observer) {
    // The moved-from subscription must forget the cache, or its destructor would end the
    // observation that was just handed over.
    other.m_cache = nullptr;
}

CacheSubscription& CacheSubscription::operator=(CacheSubscription&& other) noexcept {
    if (this != &other) {
        // Ends the observation held so far before taking over the other one.
        reset();
        m_cache = std::move(other.m_cache);
        m_id = std::move(other.m_id);
        m_observer = other.m_observer;
        other.m_cache = nullptr;
    }
    return *this;
}

CacheSubscription::~CacheSubscription() {
    reset();
}

void CacheSubscription::reset() {
    if (m_cache)
        m_cache->unobserve(m_id, m_observer);
    m_cache = nullptr;
}

// ---- DataCache ----

DataCache::DataCache(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

DataCache::~DataCache() {
    m_clock.cancel(m_shown_timer);
    // The runs are taken out of the entries and finished only after the map is cleared, so resumed
    // coroutines find no half-dismantled entries.
    std::vector<std::shared_ptr<ReadRun>> runs;
    for (auto& [id, entry] : m_entries) {
        m_clock.cancel(entry->retry_timer);
        m_clock.cancel(entry->drop_timer);
        for (auto& observer : entry->observers)
            observer->active = false;
        if (entry->run)
            runs.push_back(std::move(entry->run));
    }
    m_entries.clear();
    // Whoever awaits an invalidation is released; answers still on their way are dropped.
    for (auto& run : runs)
        run->finish();
}

// Creates the entry on first use. Entries live on the heap, so the reference survives insertions
// into the map, but not removal of the entry itself.
DataCache::Entry& DataCache::entry_for(const CacheKey& key) {
    const QString id = key_id(key);
    auto& slot = m_entries[id];
    if (!slot) {
        slot = std::make_unique<Entry>();
        slot->key = key;
        slot->id = id;
    }
    return *slot;
}

// The newest reader and options replace those of earlier observers of the same key. on_change is
// called before the subscription is returned, so it must not rely on having it.
CacheSubscription DataCache::observe(const CacheKey& key, CacheReader reader,
                                     std::function<void(const CacheSnapshot&)> on_change,
                                     ReadOptions options) {
    Entry& entry = entry_for(key);
    const QString id = entry.id;
    // Coming back before the drop timer fires keeps the entry and its data.
    m_clock.cancel(entry.drop_timer);
    entry.drop_timer = 0;
    entry.reader = std::move(reader);
    entry.options = options;
    auto observer = std::make_shared<Observer>();
    observer->id = m_next_observer++;
    observer->on_change = std::move(on_change);
    entry.observers.push_back(observer);
    const std::uint64_t observer_id = observer->id;

    // With a read under way, only the newcomer needs the present snapshot; the others were told
    // when loading began.
    if (entry.run) {
        observer->on_change(entry.snapshot);
    } else {
        start_read(entry); // tells every observer, the new one included
    }
    return CacheSubscription(this, id, observer_id);
}

void DataCache::unobserve(const QString& id, std::uint64_t observer) {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    Entry& entry = *it->second;
    auto& list = entry.observers;
    for (auto o = list.begin(); o != list.end(); ++o) {
        if ((*o)->id == observer) {
            (*o)->active = false;
            list.erase(o);
            break;
        }
    }
    // The entry outlives its last observer for kDropAfter, so a view that soon returns still finds
    // the old data.
    if (list.empty())
        schedule_drop(entry);
}

void DataCache::schedule_drop(Entry& entry) {
    m_clock.cancel(entry.drop_timer);
    // The timer holds the id rather than the entry, and checks again that the entry exists and is
    // unobserved.
    entry.drop_timer = m_clock.schedule(kDropAfter, [self = QPointer<DataCache>(this), id = entry.id] {
        if (!self)
            return;
        auto it = self->m_entries.find(id);
        if (it == self->m_entries.end() || !it->second->observers.empty())
            return;
        // Taken out of the map first, so coroutines resumed by finish() no longer find it.
        auto entry_owner = std::move(it->second);
        self->m_entries.erase(it);
        self->m_clock.cancel(entry_owner->retry_timer);
        if (entry_owner->run)
            entry_owner->run->finish();
    });
}

std::shared_ptr<DataCache::ReadRun> DataCache::start_read(Entry& entry) {
    if (!entry.reader)
        return nullptr;
    // Raising the generation makes any earlier read's answer count as superseded. The existing run
    // is kept, so those waiting on the earlier read now wait for this one.
    const std::uint64_t generation = ++entry.generation;
    entry.stale = false;
    m_clock.cancel(entry.retry_timer);
    entry.retry_timer = 0;
    if (!entry.run)
        entry.run = std::make_shared<ReadRun>();
    auto run = entry.run;
    // Copied because notify may lead to the entry being changed or removed.
    const QString id = entry.id;
    CacheReader reader = entry.reader;
    if (!entry.snapshot.loading) {
        entry.snapshot.loading = true;
        notify(id);
    }
    // Observers may have changed things; only start when this read is still the latest.
    auto it = m_entries.find(id);
    if (it != m_entries.end() && it->second->generation == generation)
        run_attempt(id, generation, 0, std::move(reader));
    return run;
}

// The reader is held by value, so its captures live as long as the read it started. The cache may
// be destroyed during the await, hence the guarded pointer before settle.
QCoro::Task<> DataCache::run_attempt(QString id, std::uint64_t generation, int attempt, CacheReader reader) {
    QPointer<DataCache> self(this);
    Result<Json> result = fail("Try again.");
    try {
        result = co_await reader();
    } catch (const std::exception& e) {
        result = fail(e.what());
    } catch (...) {
        result = fail("Try again.");
    }
    if (self)
        settle(id, generation, std::move(result), attempt);
}

void DataCache::settle(const QString& id, std::uint64_t generation, Result<Json> result, int attempt) {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    Entry& entry = *it->second;
    if (generation != entry.generation)
        return; // superseded by a newer read

    // With retries at 3, attempts 0, 1 and 2 may be followed by another, four reads in all. Until
    // the last one fails, the snapshot stays loading and the run stays open, so observers see no
    // error in between.
    if (!result.ok() && attempt < entry.options.retries) {
        // Doubles with each attempt: one, two, then four times kFirstRetryDelay, up to
        // kMaxRetryDelay. Capping the exponent at 16 keeps the shift in range.
        const auto delay =
            std::min(kFirstRetryDelay * (std::int64_t(1) << std::min(attempt, 16)), kMaxRetryDelay);
        entry.retry_timer =
            m_clock.schedule(delay, [self = QPointer<DataCache>(this), id, generation, attempt] {
                if (!self)
                    return;
                auto found = self->m_entries.find(id);
                if (found == self->m_entries.end() || found->second->generation != generation)
                    return;
                found->second->retry_timer = 0;
                self->run_attempt(id, generation, attempt + 1, found->second->reader);
            });
        return;
    }

    entry.snapshot.loading = false;
    if (result.ok()) {
        entry.snapshot.data = std::move(result.value());
        entry.snapshot.error.reset();
    } else {
        // Earlier data stays in the snapshot beside the error, so a failed refresh does not blank
        // it.
        entry.snapshot.error = result.error();
    }
    // Detached before notify, so a read started by a callback gets a run of its own. Waiters
    // resume last, after observers have seen the result.
    auto run = std::move(entry.run);
    entry.run.reset();
    notify(id);
    if (run)
        run->finish();
}

// Starts a new read even where one is under way, since that one may have begun before the change.
// Completes when the started runs have settled; keys merely marked stale are not waited for.
QCoro::Task<> DataCache::invalidate(CacheKey prefix) {
    // Ids are collected first because start_read calls observers, who may alter the map.
    std::vector<QString> ids;
    for (const auto& [id, entry] : m_entries)
        if (has_prefix(entry->key, prefix))
            ids.push_back(id);
    std::vector<std::shared_ptr<ReadRun>> runs;
    for (const QString& id : ids) {
        auto it = m_entries.find(id);
        if (it == m_entries.end() || it->second->observers.empty())
            continue; // read when a view next shows it: every answer is stale anyway
        if (!read_now(*it->second)) {
            it->second->stale = true;
            continue;
        }
        if (auto run = start_read(*it->second))
            runs.push_back(std::move(run));
    }
    // Named awaiters: GCC 12 mishandles aggregate temporaries inside co_await.
    for (auto& run : runs) {
        RunAwaiter awaiter{run};
        co_await awaiter;
    }
}

// Works for a key nobody has observed: the entry is created and, lacking observers, dropped after
// kDropAfter unless someone observes it by then.
void DataCache::set_data(const CacheKey& key, Json data) {
    Entry& entry = entry_for(key);
    const QString id = entry.id;
    // A read under way started before this answer; it must not overwrite it.
    ++entry.generation;
    m_clock.cancel(entry.retry_timer);
    entry.retry_timer = 0;
    entry.snapshot.data = std::move(data);
    entry.snapshot.error.reset();
    entry.snapshot.loading = false;
    auto run = std::move(entry.run);
    entry.run.reset();
    if (entry.observers.empty())
        schedule_drop(entry);
    notify(id);
    if (run)
        run->finish();
}

// An unknown key gives a default snapshot and creates no entry.
CacheSnapshot DataCache::snapshot(const CacheKey& key) const {
    auto it = m_entries.find(key_id(key));
    return it == m_entries.end() ? CacheSnapshot{} : it->second->snapshot;
}

bool DataCache::contains(const CacheKey& key) const {
    return m_entries.count(key_id(key)) != 0;
}

void DataCache::on_focus() {
    refresh_observed();
}

void DataCache::on_online() {
    refresh_observed();
}

// Unlike invalidate, this leaves reads under way alone, as no data is known to have changed.
void DataCache::refresh_observed() {
    std::vector<QString> ids;
    for (const auto& [id, entry] : m_entries)
        if (!entry->observers.empty() && !entry->run)
            ids.push_back(id);
    for (const QString& id : ids) {
        auto it = m_entries.find(id);
        if (it == m_entries.end() || it->second->run)
            continue;
        if (read_now(*it->second))
            start_read(*it->second);
        else
            it->second->stale = true;
    }
}

// A hidden window reads only keys under a prefix registered with read_while_hidden.
bool DataCache::read_now(const Entry& entry) const {
    if (m_shown)
        return true;
    return std::any_of(m_read_while_hidden.begin(), m_read_while_hidden.end(),
                       [&](const CacheKey& prefix) { return has_prefix(entry.key, prefix); });
}

void DataCache::read_while_hidden(CacheKey prefix) {
    m_read_while_hidden.push_back(std::move(prefix));
}

void DataCache::set_window_shown(bool shown) {
    // Repeating the current state must not restart the delay below. Hiding the window cancels a
    // delayed read that has not begun.
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_clock.cancel(m_shown_timer);
    m_shown_timer = 0;
    if (!shown)
        return;
    // A window is normally focused as it is shown, and the focus reads every observed key; the
    // delay keeps the window's first paint free of reads, and reads what is still stale should the
    // focus not come.
    m_shown_timer = m_clock.schedule(kShownReadDelay, [self = QPointer<DataCache>(this)] {
        if (self) {
            self->m_shown_timer = 0;
            self->read_stale();
        }
    });
}

// start_read clears the stale mark, so keys the focus has already read are passed over here.
void DataCache::read_stale() {
    std::vector<QString> ids;
    for (const auto& [id, entry] : m_entries)
        if (entry->stale && !entry->observers.empty() && !entry->run)
            ids.push_back(id);
    for (const QString& id : ids) {
        auto it = m_entries.find(id);
        if (it != m_entries.end() && it->second->stale && !it->second->run)
            start_read(*it->second);
    }
}

void DataCache::notify(const QString& id) {
    auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    // Everyone in this round gets the same snapshot, even if a callback starts another read. The
    // copied list also keeps an observer alive while its own callback unsubscribes it.
    const CacheSnapshot snapshot = it->second->snapshot;
    const auto observers = it->second->observers; // callbacks may subscribe or leave
    for (const auto& observer : observers)
        if (observer->active)
            observer->on_change(snapshot);
}

} // namespace wisp::client
