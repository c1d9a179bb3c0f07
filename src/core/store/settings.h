#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <string>

// Named settings (table local_settings); values are text the store never looks into.
namespace wisp::settings {

Result<OptionalText> get(db::Connection& db, const std::string& key);
// Writes or replaces the value; a key that is blank after trimming is refused. The key is stored
// exactly as given.
Status set(db::Connection& db, const std::string& key, const std::string& value, const std::string& now);

inline constexpr const char* kNeedsName = "A setting needs a name.";

} // namespace wisp::settings
