#pragma once

#include "client/cache/data_cache.h"
#include "common/records.h"

#include <QString>

#include <functional>

namespace wisp::client {

class ApiClient;
class CoreApi;

// The named reads of a window's data cache: each pairs its key with its reader, so that a view
// asks for what it shows and never spells either. The subscription ends the interest; `on_change`
// gets the key's snapshot at once and after every change (see DataCache::observe).
namespace queries {

using OnChange = std::function<void(const CacheSnapshot&)>;

// The staged entries: a JSON array of LocalEntry records (staged_from_json reads them).
[[nodiscard]] CacheSubscription staged(DataCache& cache, CoreApi& core, OnChange on_change);
// How many entries the staged list holds: a number. For a view that needs no more of the list.
[[nodiscard]] CacheSubscription staged_count(DataCache& cache, CoreApi& core, OnChange on_change);
// The waiting count: a number.
[[nodiscard]] CacheSubscription pending_count(DataCache& cache, CoreApi& core, OnChange on_change);
// The stored credentials: a StoredCredentials object, or null when signed out.
[[nodiscard]] CacheSubscription credentials(DataCache& cache, CoreApi& core, OnChange on_change);
// The two shortcut bindings: {"quick": accelerator, "main": accelerator}.
[[nodiscard]] CacheSubscription bindings(DataCache& cache, CoreApi& core, OnChange on_change);
// The workspace of the signed-in user: {firms, projects} (workspace_view reads it).
[[nodiscard]] CacheSubscription workspace(DataCache& cache, CoreApi& core, ApiClient& api,
                                          const StoredCredentials& signed_in, OnChange on_change);
// The user's recent GitHub work in one repository, or in all of them (kAllRepositories), as
// github_work_from_json reads it. Read once, without retries: the dialog offers the paste form.
[[nodiscard]] CacheSubscription github_work(DataCache& cache, CoreApi& core, ApiClient& api,
                                            const StoredCredentials& signed_in, const QString& repository,
                                            OnChange on_change);

// What the cache holds now of the credentials, and of a user's workspace.
CacheSnapshot credentials_now(const DataCache& cache);
CacheSnapshot workspace_now(const DataCache& cache, const StoredCredentials& signed_in);

// The reads a window's synchronisation needs while the window is hidden (the waiting count and the
// credentials): the cache keeps reading them.
void read_sync_inputs_while_hidden(DataCache& cache);

} // namespace queries
} // namespace wisp::client
