#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// Exporting the local store: every entry that is not deleted (staged, on the server, or taken by
// a commit) with its link, and every commit with its entries and proofs, newest first. Rows are
// read one at a time from SQLite and written out at once, so memory stays flat however long the
// queue is.
namespace wisp::exporter {

enum class Format { Json, Csv, Markdown };

// "json", "csv" or "md".
Result<Format> format_named(std::string_view name);

// A --since value: a day as YYYY-MM-DD (UTC, like every stored time stamp); entries and commits
// made on that day or later are exported.
Result<std::string> parse_since(std::string_view day);

// One exported entry. `state` is "staged" (not yet on the server), "synced" (on the server) or
// "committed" (taken by a local commit, `commit_id`).
// An entry as the export writes it (common/records.h holds its keys).
using Entry = ExportedEntry;

// {clientLogId, rawText, source, githubPrUrl, createdAt, state, commitId, serverId, syncedAt,
// updatedAt}, keys in that order, an absent text as null.
Json to_json(const Entry& entry);

struct Options {
    Format format = Format::Json;
    std::optional<std::string> since; // as parse_since() answers it
    std::string exported_at;          // now_iso() when the export starts
    // The Markdown document's heading, and what it holds when that is not the whole store (or
    // everything since a day).
    std::string title = "Wisp export";
    std::optional<std::string> scope;
};

struct Counts {
    std::int64_t entries = 0;
    std::int64_t commits = 0;
};

// Writes the export to `out`. A failure part-way leaves what was written so far.
Result<Counts> write(db::Connection& db, const Options& options, std::ostream& out);

// Writes the export to a file, which appears only once it is complete: a failure leaves any
// earlier file at that path as it was.
Result<Counts> write_file(db::Connection& db, const Options& options, const std::filesystem::path& path);

} // namespace wisp::exporter
