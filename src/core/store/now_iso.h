#pragma once

#include <cstdint>
#include <string>

namespace wisp {

// The current UTC time as YYYY-MM-DDTHH:MM:SS.000Z; the form every stored time stamp takes, so
// that sorting the text sorts by time.
std::string now_iso();

// The same form for a count of seconds since 1970-01-01T00:00:00Z; times before it read as 0.
std::string iso_from_unix_seconds(std::int64_t seconds);

} // namespace wisp
