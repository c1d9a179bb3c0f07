/*
 * Wraps an asynchronous read with a stored fallback, so that a failed or throwing read can still
 * be answered from the last good copy.
 */
#include "client/cache/cached_read.h"

#include "client/core_api.h"

#include <exception>

namespace wisp::client {

QCoro::Task<Result<Json>> cached_read(CoreApi& core, std::string stored_key,
                                      std::function<QCoro::Task<Result<Json>>()> read) {
    Result<Json> result = fail("Try again.");
    try {
        result = co_await read();
    } catch (const std::exception& e) {
        result = fail(e.what());
    }
    // The replace handler substitutes invalid UTF-8 where dump would otherwise throw, so such
    // bytes cannot spoil a good answer.
    if (result.ok()) {
        // Keeping the copy is a convenience for later offline reads; the answer itself is good.
        const std::string text = result->dump(-1, ' ', false, Json::error_handler_t::replace);
        (void)core.cache_set(stored_key, text);
        co_return result;
    }
    // A failed lookup and a missing copy end alike, with the read's own error.
    auto stored = core.cache_get(stored_key);
    if (!stored.ok() || !stored->has_value())
        co_return result;
    try {
        co_return Json::parse(**stored);
    } catch (const Json::exception& e) {
        co_return fail(e.what());
    }
}

} // namespace wisp::client
