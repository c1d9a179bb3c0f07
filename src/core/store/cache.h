#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <string>

// The last good copy of server responses, by key (table cache_workspace). Any key, any text.
namespace wisp::cache {

Result<OptionalText> get(db::Connection& db, const std::string& key);
Status set(db::Connection& db, const std::string& key, const std::string& json, const std::string& now);

} // namespace wisp::cache
