// sync_lock_acquire and sync_lock_release: the lock that keeps synchronisation runs from
// overlapping, across processes (the app and wispctl) as well as within one.
#include "bridge/dispatcher.h"
#include "store/file_lock.h"

#include <optional>

namespace wisp::bridge {

namespace {

// Held from a run's start to its end. Commands run one at a time on one thread, so no mutex.
std::optional<FileLock>& held() {
    static std::optional<FileLock> lock;
    return lock;
}

Response acquire(const Request&) {
    if (held())
        return Response::value(false); // this process's own run is under way
    auto taken = FileLock::try_take(sync_lock_path());
    if (!taken)
        return Response::error(taken.error());
    if (!*taken)
        return Response::value(false);
    held() = std::move(*taken);
    return Response::value(true);
}

Response release(const Request&) {
    held().reset();
    return Response::null();
}

} // namespace

void register_sync_lock_commands(Dispatcher& dispatcher) {
    dispatcher.add("sync_lock_acquire", acquire);
    dispatcher.add("sync_lock_release", release);
}

} // namespace wisp::bridge
