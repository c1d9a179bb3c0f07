#pragma once

#include "common/json.h"
#include "common/result.h"

#include <optional>
#include <string>

namespace wisp::client {

class CoreApi;

// The offline side of a cached server read, for reads whose failures callers tell apart (an API
// error's status matters to them). A good answer is stored under `key` in the core's cache table
// (a failure to store it does not fail the read) and returned; a failed one is replaced by the
// stored copy when there is one, else it stands. A stored copy that is not JSON fails with the
// parser's message.
Result<Json> keep_or_fall_back(CoreApi& core, const std::string& key, Result<Json> answer);

// The stored copy under `key`: none when absent (or unreadable), the parser's message when it is
// not JSON.
Result<std::optional<Json>> stored_copy(CoreApi& core, const std::string& key);

} // namespace wisp::client
