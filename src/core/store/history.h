#pragma once

#include "common/records.h"
#include "common/result.h"
#include "store/db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The History page's reads of the local commits: pages newest first, narrowed by words and a time
// range, and the export's Markdown of a set of them.
namespace wisp::history {

// How many commits one page holds at most; a larger limit is taken as this.
inline constexpr std::int64_t kMaxLimit = 500;
// How many words one search may have.
inline constexpr std::size_t kMaxWords = 32;

struct Query {
    // The id of the last commit already shown: the page holds the commits older than it.
    std::optional<std::string> before;
    std::int64_t limit = 100;
    // Words, each of which must turn up (ASCII letters in any case) in the commit's summary, type,
    // domain or short hash, the text or link of one of its entries, or the link or file name of one
    // of its proofs.
    std::string words;
    // Time stamps: commits made at `since` or later, and before `until`.
    std::optional<std::string> since;
    std::optional<std::string> until;
};

// The words of a search text, split at white space.
std::vector<std::string> words_of(std::string_view text);
// A LIKE pattern (with ESCAPE '\') that finds `word` anywhere: %, _ and \ in it stand for
// themselves.
std::string like_pattern(std::string_view word);
// Whether `stamp` is a stored time stamp, YYYY-MM-DDTHH:MM:SS.sssZ.
bool is_time_stamp(std::string_view stamp);

// One page of commits matching the query, newest first.
Result<HistoryPage> page(db::Connection& db, const Query& query);

// The commits with these ids (unknown ones passed over), newest first.
Result<std::vector<HistoryCommit>> commits_with_ids(db::Connection& db, const std::vector<std::string>& ids);

// The export's Markdown form of these commits (newest first), `copied_at` standing for the time of
// the export.
std::string markdown(const std::vector<HistoryCommit>& commits, const std::string& copied_at);

inline constexpr const char* kUnknownBefore = "That commit is not in the history.";

} // namespace wisp::history
