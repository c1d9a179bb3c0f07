#pragma once

#include "client/cache/cache_keys.h"
#include "common/records.h"
#include "common/result.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wisp::client {

class CoreApi;

using wisp::HistoryCommit;
using wisp::HistoryEntry;
using wisp::HistoryPage;

// What the History page is narrowed to: the words typed in its search field and a range of days
// (the user's own days, both ends included).
struct HistoryFilter {
    QString words;
    std::optional<QDate> from;
    std::optional<QDate> to;

    bool operator==(const HistoryFilter&) const = default;
    // No words and no range.
    bool empty() const;
};

// The words of a search text: split at white space, blanks dropped.
QStringList search_words(const QString& text);

// The time stamps (UTC, as the store keeps them) that bound the filter's days in `zone`: `since`
// is the start of the first day, `until` the start of the day after the last.
struct StampRange {
    std::optional<std::string> since;
    std::optional<std::string> until;
};
StampRange stamp_range(const HistoryFilter& filter, const QTimeZone& zone);

// A stored time stamp ("2024-05-31T09:15:00.000Z") as a time; invalid when it is not one.
QDateTime stamp_time(const std::string& stamp);
// The day of a stored time stamp in `zone`.
QDate local_day(const std::string& stamp, const QTimeZone& zone);

// A day's heading: "Today", "Yesterday", or the date in the locale's long form.
QString day_label(const QDate& day, const QDate& today, const QLocale& locale);

// Texts of a commit's fields, as the History page shows them.
QString commit_type_label(const std::string& type);
QString domain_label(const std::string& domain);
// "Published" (with the short hash when known), "Publishing failed" when the last attempt failed
// (it is tried again with the next sync), or "Waiting to publish".
QString publication_label(const HistoryCommit& commit);
// Not published, and the last attempt to publish it failed.
bool publication_failed(const HistoryCommit& commit);

// Pages of the History through the core (newest first). `before` is the id of the last commit
// already shown.
Result<HistoryPage> read_history_page(CoreApi& core, const HistoryFilter& filter, const QTimeZone& zone,
                                      const std::optional<std::string>& before, std::int64_t limit);
// The data-cache key of a filter's listing (under cache_keys::history()).
CacheKey history_key(const HistoryFilter& filter);
// A data-cache reader: the newest commits the filter lets through, page by page until at least
// `wanted` are read or none are left, as one HistoryPage in JSON.
QCoro::Task<Result<Json>> history_reader(CoreApi& core, HistoryFilter filter, QTimeZone zone,
                                         std::int64_t wanted);

// The export's Markdown of these commits.
Result<std::string> history_markdown(CoreApi& core, const std::vector<std::string>& ids);
// The export's Markdown of every commit the filter lets through.
Result<std::string> history_markdown(CoreApi& core, const HistoryFilter& filter, const QTimeZone& zone);
// The path of a file proof's stored copy, when it is still in the proofs folder.
Result<std::string> locate_proof_file(CoreApi& core, const std::string& file_path);

} // namespace wisp::client
