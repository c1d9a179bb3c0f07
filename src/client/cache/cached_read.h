#pragma once

#include "common/json.h"
#include "common/result.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

namespace wisp::client {

class CoreApi;

// Runs `read`; a good answer is kept in the core's cache table under `stored_key` (failing to keep
// it does not fail the read) and returned. When the read fails, the stored copy serves instead;
// without one the read's own error stands. A stored copy that is not JSON fails with the parser's
// message.
QCoro::Task<Result<Json>> cached_read(CoreApi& core, std::string stored_key,
                                      std::function<QCoro::Task<Result<Json>>()> read);

} // namespace wisp::client
