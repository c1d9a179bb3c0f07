#pragma once

#include "client/main/export_choice.h"
#include "common/result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wisp::client {

class CoreApi;

// What an export wrote.
struct ExportWritten {
    std::string path;
    std::int64_t entries = 0;
    std::int64_t commits = 0;
};

// Writes the local entries and commits (those from `since`, a YYYY-MM-DD day, when given) to the
// chosen file. The path is made absolute first: the core refuses a relative one, which would land
// wherever the app happened to start.
Result<ExportWritten> write_export(CoreApi& core, const ExportChoice& choice,
                                   const std::optional<std::string>& since = std::nullopt);

} // namespace wisp::client
