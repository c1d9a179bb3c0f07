// sync_lock_acquire and sync_lock_release: the lock that keeps synchronisation runs from
// overlapping, across processes (the app and wispctl) as well as within one.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/file_lock.h"

#include <map>
#include <string>

namespace wisp::bridge {

namespace {

// The locks this process holds, by lock file. One per home directory: a run still under way for
// a home directory no longer in use (a test's, say) does not hold back runs for the current one,
// and its release frees only its own lock. Commands run one at a time on one thread, so no mutex.
std::map<std::string, FileLock>& held() {
    static std::map<std::string, FileLock> locks;
    return locks;
}

// The lock file's path once taken (to pass to sync_lock_release), or false while another run, in
// this process or another, holds it.
Result<Json> acquire(NoArgs) {
    const std::string path = sync_lock_path().string();
    if (held().count(path))
        return Json(false); // this process's own run is under way
    auto taken = FileLock::try_take(path);
    if (!taken)
        return taken.take_error();
    if (!*taken)
        return Json(false);
    held().emplace(path, std::move(**taken));
    return Json(path);
}

Status release(const LockPath& a) {
    const auto& path = a.path;
    held().erase(path ? *path : sync_lock_path().string());
    return {};
}

} // namespace

void register_sync_lock_commands(Dispatcher& dispatcher) {
    dispatcher.on(commands::kSyncLockAcquire, acquire);
    dispatcher.on(commands::kSyncLockRelease, release);
}

} // namespace wisp::bridge
