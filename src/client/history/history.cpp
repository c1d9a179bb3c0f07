/*
 * Turns the History page's filter into core queries and the answers into pages, Markdown and
 * display texts. Days are the user's own while stored stamps are UTC, so a time zone is passed in
 * wherever one becomes the other. Listing and export narrow through the same helper, so they cover
 * the same commits for the same filter and zone.
 */
#include "client/history/history.h"
#include "client/texts.h"

#include "client/composer/composer_state.h"
#include "client/core_api.h"

#include <QRegularExpression>

#include <algorithm>

namespace wisp::client {

namespace {

// Converts to UTC first, because the final Z is literal text and would otherwise label a local
// time as UTC. The fixed width makes stamps sort as text in time order.
std::string stamp_of(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
}

// The filter's narrowing as the history commands take it: words, and a range of time stamps.
template <typename Query> Query filter_args(const HistoryFilter& filter, const QTimeZone& zone) {
    const StampRange range = stamp_range(filter, zone);
    Query args;
    // Blank words leave `query` unset; otherwise just the ends are trimmed and inner spacing stays
    // as typed.
    const QString words = filter.words.trimmed();
    if (!words.isEmpty())
        args.query = words.toStdString();
    args.since = range.since;
    args.until = range.until;
    return args;
}

Result<std::string> text_of(Result<Json> answer) {
    if (!answer)
        return answer.take_error();
    if (!answer->is_string())
        return fail("Expected the Markdown text.");
    return answer->get<std::string>();
}

} // namespace

bool HistoryFilter::empty() const {
    return search_words(words).isEmpty() && !from && !to;
}

QStringList search_words(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// An unset or invalid day leaves its side open. The day is advanced before its start is taken, so
// days of 23 or 25 hours come out right. With both ends on 2024-05-31 in UTC+2, the range runs
// from 2024-05-30T22:00:00.000Z to 2024-05-31T22:00:00.000Z.
StampRange stamp_range(const HistoryFilter& filter, const QTimeZone& zone) {
    StampRange range;
    if (filter.from && filter.from->isValid())
        range.since = stamp_of(filter.from->startOfDay(zone));
    if (filter.to && filter.to->isValid())
        range.until = stamp_of(filter.to->addDays(1).startOfDay(zone));
    return range;
}

QDateTime stamp_time(const std::string& stamp) {
    QDateTime time = QDateTime::fromString(QString::fromStdString(stamp), Qt::ISODateWithMs);
    if (time.isValid())
        time = time.toUTC();
    return time;
}

// The zone can shift the date: "2024-05-31T23:30:00.000Z" falls on 1 June in UTC+2. An unreadable
// stamp gives a null date.
QDate local_day(const std::string& stamp, const QTimeZone& zone) {
    const QDateTime time = stamp_time(stamp);
    return time.isValid() ? time.toTimeZone(zone).date() : QDate();
}

// `today` must be taken in the same zone as `day`, or the two headings land on the wrong dates.
QString day_label(const QDate& day, const QDate& today, const QLocale& locale) {
    if (day == today)
        return ui_text(history_texts_of_model::kToday);
    if (day == today.addDays(-1))
        return ui_text(history_texts_of_model::kYesterday);
    return locale.toString(day, QLocale::LongFormat);
}

// A type missing from the menu's table is shown as its raw value; domain_label() does likewise.
QString commit_type_label(const std::string& type) {
    for (const Choice& c : kCommitTypes)
        if (type == c.value)
            return ui_text(c.label);
    return QString::fromStdString(type);
}

QString domain_label(const std::string& domain) {
    for (const Choice& c : kDomains)
        if (domain == c.value)
            return ui_text(c.label);
    return QString::fromStdString(domain);
}

// An error left on a commit that has since synced doesn't count, nor does an empty one.
bool publication_failed(const HistoryCommit& commit) {
    return commit.status != "synced" && commit.last_error && !commit.last_error->empty();
}

QString publication_label(const HistoryCommit& commit) {
    if (publication_failed(commit))
        return ui_text(history_texts_of_model::kPublishingFailed);
    if (commit.status != "synced")
        return ui_text(history_texts_of_model::kWaitingToPublish);
    if (commit.short_hash && !commit.short_hash->empty())
        return ui_text(history_texts_of_model::kPublishedAs).arg(QString::fromStdString(*commit.short_hash));
    return ui_text(history_texts_of_model::kPublished);
}

Result<HistoryPage> read_history_page(CoreApi& core, const HistoryFilter& filter, const QTimeZone& zone,
                                      const std::optional<std::string>& before, std::int64_t limit) {
    auto args = filter_args<HistoryPageQuery>(filter, zone);
    args.before = before;
    args.limit = {limit};
    return core.call(commands::kHistoryPage, std::move(args));
}

// Words are rejoined with single spaces, so " fix  login" and "fix login" share a key. A missing
// day adds an empty text, which keeps the two days in their places.
CacheKey history_key(const HistoryFilter& filter) {
    CacheKey key = cache_keys::history();
    key << search_words(filter.words).join(QLatin1Char(' '))
        << (filter.from ? filter.from->toString(Qt::ISODate) : QString())
        << (filter.to ? filter.to->toString(Qt::ISODate) : QString());
    return key;
}

// Filter and zone are taken by value so the coroutine owns them; `core` is a reference and must
// outlive it. With 50 wanted and a first page of 30, the next asks for 20 from before the 30th
// commit's id. A failure on a later page fails the whole read.
QCoro::Task<Result<Json>> history_reader(CoreApi& core, HistoryFilter filter, QTimeZone zone,
                                         std::int64_t wanted) {
    HistoryPage all;
    std::optional<std::string> before;
    for (;;) {
        // Asks for at least one commit even when `wanted` is zero or negative.
        const std::int64_t left = std::max<std::int64_t>(1, wanted - std::int64_t(all.commits.size()));
        auto page = read_history_page(core, filter, zone, before, left);
        if (!page)
            co_return page.take_error();
        for (auto& c : page->commits)
            all.commits.push_back(std::move(c));
        all.more = page->more;
        // The check for an empty list also protects back() below, which needs a commit to continue
        // from.
        if (!page->more || all.commits.empty() || std::int64_t(all.commits.size()) >= wanted)
            break;
        before = all.commits.back().id;
    }
    co_return Json(all);
}

// Sets just the ids, leaving words and time range unset.
Result<std::string> history_markdown(CoreApi& core, const std::vector<std::string>& ids) {
    HistoryMarkdownQuery args;
    args.ids = ids;
    return text_of(core.invoke(commands::kHistoryMarkdown, std::move(args)));
}

Result<std::string> history_markdown(CoreApi& core, const HistoryFilter& filter, const QTimeZone& zone) {
    return text_of(core.invoke(commands::kHistoryMarkdown, filter_args<HistoryMarkdownQuery>(filter, zone)));
}

Result<std::string> locate_proof_file(CoreApi& core, const std::string& file_path) {
    auto answer = core.invoke(commands::kProofFileLocate, {file_path});
    if (!answer)
        return answer.take_error();
    if (!answer->is_string())
        return fail("Expected a path.");
    return answer->get<std::string>();
}

} // namespace wisp::client
