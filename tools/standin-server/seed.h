#pragma once

#include "common/result.h"
#include "db.h"

#include <cstdint>
#include <optional>
#include <string>

namespace standin {

struct SeedOptions {
    bool firms = true; // false: the users belong to no firm
    // Set: the primary user's active firm becomes this slug (nullopt inside: none).
    std::optional<std::optional<std::string>> activeFirmSlug;
    std::optional<bool> githubConnected; // the primary user's GitHub switch
};

inline constexpr const char* kPrimaryHandle = "sam";

// Adds the seeded users, firms, teams, projects and GitHub items that are missing, then applies the
// options. Rows that exist are kept. GitHub times are placed relative to `nowMs`.
wisp::Status seed(Db& db, const SeedOptions& options, std::int64_t nowMs);

} // namespace standin
