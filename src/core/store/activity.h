#pragma once

#include "common/result.h"
#include "store/db.h"

#include <string>

// Whether the user did anything in a span of time: staged an entry or made a commit.
namespace wisp::activity {

// True when a queue row or a local commit was made at or after `from` and before `to` (both time
// stamps in the store's own form, so that they compare as text).
Result<bool> any_between(db::Connection& db, const std::string& from, const std::string& to);

} // namespace wisp::activity
