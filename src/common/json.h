#pragma once

#include <nlohmann/json.hpp>

namespace wisp {
// Key order is part of every record that crosses the bridge or goes to the server, so all JSON
// in Wisp keeps insertion order.
using Json = nlohmann::ordered_json;
} // namespace wisp
