/*
 * Binds each cache key to the coroutine that reads it, so that subscribing is one
 * DataCache::observe call with a key, a reader lambda and the view's callback. The lambdas hold
 * plain pointers to the core and the API client, and the cache calls them again for retries and
 * refreshes, so both objects must outlive those reads. Reads that depend on the account carry a
 * copy of the credentials and have the handle in their key, which keeps two users' answers apart.
 * The lookups at the end use the same keys but start no read.
 */
#include "client/cache/queries.h"

#include "client/cache/readers.h"
#include "client/core_api.h"
#include "client/proofs/github_work.h"
#include "client/server/account.h"

namespace wisp::client::queries {
namespace {

// Wraps a plain core call in the task that CacheReader requires; nothing is awaited, so the call
// runs through without suspending.
QCoro::Task<Result<Json>> bindings_reader(CoreApi& core) {
    co_return core.shortcuts_get();
}

// Shared by workspace and workspace_now, so that the lookup finds the entry the subscription
// fills.
CacheKey workspace_key(const StoredCredentials& signed_in) {
    return cache_keys::workspace(QString::fromStdString(signed_in.handle));
}

} // namespace

CacheSubscription staged(DataCache& cache, CoreApi& core, OnChange on_change) {
    return cache.observe(
        cache_keys::staged(), [core = &core] { return staged_reader(*core); }, std::move(on_change));
}

CacheSubscription staged_count(DataCache& cache, CoreApi& core, OnChange on_change) {
    return cache.observe(
        cache_keys::staged_count(), [core = &core] { return staged_count_reader(*core); },
        std::move(on_change));
}

CacheSubscription pending_count(DataCache& cache, CoreApi& core, OnChange on_change) {
    return cache.observe(
        cache_keys::pending_count(), [core = &core] { return waiting_count_reader(*core); },
        std::move(on_change));
}

CacheSubscription credentials(DataCache& cache, CoreApi& core, OnChange on_change) {
    return cache.observe(
        cache_keys::credentials(), [core = &core] { return credentials_reader(*core); },
        std::move(on_change));
}

CacheSubscription bindings(DataCache& cache, CoreApi& core, OnChange on_change) {
    return cache.observe(
        cache_keys::shortcuts(), [core = &core] { return bindings_reader(*core); }, std::move(on_change));
}

CacheSubscription workspace(DataCache& cache, CoreApi& core, ApiClient& api,
                            const StoredCredentials& signed_in, OnChange on_change) {
    return cache.observe(
        workspace_key(signed_in),
        [core = &core, api = &api, signed_in] { return workspace_reader(*core, *api, signed_in); },
        std::move(on_change));
}

CacheSubscription github_work(DataCache& cache, CoreApi& core, ApiClient& api,
                              const StoredCredentials& signed_in, const QString& repository,
                              OnChange on_change) {
    // The repository is in both the key and the reader, so each one has its own entry. With zero
    // retries the first failure reaches the snapshot at once, not after waits of 1, 2 and 4 s.
    return cache.observe(
        cache_keys::github_work(QString::fromStdString(signed_in.handle), repository),
        [core = &core, api = &api, signed_in, filter = repository.toStdString()] {
            return github_work_reader(*core, *api, signed_in, filter);
        },
        std::move(on_change), ReadOptions{0});
}

CacheSnapshot credentials_now(const DataCache& cache) {
    return cache.snapshot(cache_keys::credentials());
}

CacheSnapshot workspace_now(const DataCache& cache, const StoredCredentials& signed_in) {
    return cache.snapshot(workspace_key(signed_in));
}

void read_sync_inputs_while_hidden(DataCache& cache) {
    cache.read_while_hidden(cache_keys::pending_count());
    cache.read_while_hidden(cache_keys::credentials());
}

} // namespace wisp::client::queries
