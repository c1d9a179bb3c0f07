#include "client/cache/readers.h"

#include "client/core_api.h"

namespace wisp::client {

QCoro::Task<Result<Json>> staged_reader(CoreApi& core) {
    // Kept as the core answered it: the views read the records out of it once, where they show
    // them, rather than the list being read into records here only to be written back to JSON.
    auto staged = core.queue_list_staged_json();
    if (staged && !staged->is_array())
        co_return fail("Expected a list of LocalEntry.");
    co_return staged;
}

QCoro::Task<Result<Json>> staged_count_reader(CoreApi& core) {
    auto count = core.queue_count_staged();
    if (!count)
        co_return count.take_error();
    co_return Json(*count);
}

QCoro::Task<Result<Json>> waiting_count_reader(CoreApi& core) {
    auto count = core.queue_pending_count();
    if (!count)
        co_return count.take_error();
    co_return Json(*count);
}

} // namespace wisp::client
