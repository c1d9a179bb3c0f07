/*
 * Reads commits for display, with their entries and proofs, and renders them as Markdown. page()
 * turns a query into one SELECT: a time range, a starting point after the last commit shown, and
 * one clause per search word. Both page() and commits_with_ids() first read bare commit rows
 * through commit_of() and then let fill() attach entries and proofs to the whole list at once.
 * markdown() uses no database and works on commits already filled.
 */
#include "store/history.h"

#include "store/commits.h"
#include "store/export_writers.h"
#include "store/text.h"

#include "common/json.h"

#include <sqlite3.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace wisp::history {

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One word's test: the SQL text is the same for every word (only the bound pattern, ?N, differs).
// Both sides are case-folded, the texts by the connection's wisp_case_fold and the bound word
// before it is bound, so that a word matches in any case in every script, not only in ASCII as
// LIKE does. The entries' and proofs' tests are subqueries that do not refer to the commit row, so
// SQLite runs each once into a transient set instead of once per commit (the tables have no index
// on the commit's id, and get none).
std::string word_clause(int n) {
    const std::string p = ") LIKE ?" + std::to_string(n) + " ESCAPE '\\'";
    const auto test = [&p](const char* column) { return std::string("wisp_case_fold(") + column + p; };
    // The leading AND chains the clauses, so every word must match, but each may do so in a
    // different column. An absent domain or hash tests as NULL, which cannot make the OR true.
    return " AND (" + test("c.summary") + " OR " + test("c.commit_type") + " OR " + test("c.domain") +
           " OR " + test("c.short_hash") +
           " OR c.id IN (SELECT q.commit_local_id FROM local_queue q WHERE q.commit_local_id IS NOT NULL"
           " AND q.deleted = 0 AND (" +
           test("q.raw_text") + " OR " + test("q.github_pr_url") + "))" +
           " OR c.id IN (SELECT p.commit_local_id FROM local_proofs p WHERE p.commit_local_id IS NOT NULL"
           " AND (" +
           test("p.url") + " OR " + test("p.file_name") + ")))";
}

void case_fold_sql(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text is fetched before its length: sqlite3_value_text() may convert the value to UTF-8,
    // and sqlite3_value_bytes() then measures that form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const std::string folded =
        text::case_fold(std::string_view(bytes ? bytes : "", std::size_t(sqlite3_value_bytes(values[0]))));
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as `folded` is gone when this returns.
    sqlite3_result_text64(context, folded.data(), folded.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// SQL functions belong to one connection, and registering the same name again replaces the earlier
// one, so this can run for each search.
Status add_case_fold(db::Connection& db) {
    if (sqlite3_create_function_v2(db.handle(), "wisp_case_fold", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   case_fold_sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db.handle()));
    return {};
}

// commit_of() reads these columns by position; change the two together.
constexpr const char* kCommitColumns =
    "SELECT c.id, c.summary, c.commit_type, c.domain, c.created_at, c.status, "
    "c.short_hash, c.last_error FROM local_commits c";

HistoryCommit commit_of(db::Statement& row) {
    return HistoryCommit{row.text(0), row.text(1), row.text(2),         row.text_or_null(3),
                         row.text(4), row.text(5), row.text_or_null(6), row.text_or_null(7),
                         {},          {}};
}

// Fills in the entries and proofs of a page of commits with one pass over each table: the ids go
// in as one bound JSON array, which SQLite reads into a transient set.
Status fill(db::Connection& db, std::vector<HistoryCommit>& commits) {
    if (commits.empty())
        return {};
    Json ids = Json::array();
    // Points into `commits`, which must not grow or be reordered while the map is in use. Ids have
    // to be unique: emplace() keeps the first commit of an id, and a second one would stay empty.
    std::unordered_map<std::string, HistoryCommit*> by_id;
    for (auto& commit : commits) {
        ids.push_back(commit.id);
        by_id.emplace(commit.id, &commit);
    }
    const std::string bound = ids.dump();

    auto entries = db.prepare("SELECT commit_local_id, client_log_id, raw_text, github_pr_url, created_at "
                              "FROM local_queue WHERE deleted = 0 AND commit_local_id IN "
                              "(SELECT value FROM json_each(?1)) ORDER BY id ASC");
    if (!entries)
        return entries.take_error();
    entries->bind(1, bound);
    for (;;) {
        auto row = entries->step();
        if (!row)
            return row.take_error();
        if (!*row)
            break;
        // at() finds the id, as the query returns only rows whose commit id is in the bound array.
        by_id.at(entries->text(0))
            ->entries.push_back(
                HistoryEntry{entries->text(1), entries->text(2), entries->text_or_null(3), entries->text(4)});
    }

    auto proofs = db.prepare("SELECT commit_local_id, id, kind, url, file_path, file_name, artifact_id "
                             "FROM local_proofs WHERE commit_local_id IN (SELECT value FROM json_each(?1)) "
                             "ORDER BY created_at ASC, rowid ASC");
    if (!proofs)
        return proofs.take_error();
    proofs->bind(1, bound);
    for (;;) {
        auto row = proofs->step();
        if (!row)
            return row.take_error();
        if (!*row)
            break;
        by_id.at(proofs->text(0))
            ->proofs.push_back(LocalProof{proofs->text(1), proofs->text(2), proofs->text_or_null(3),
                                          proofs->text_or_null(4), proofs->text_or_null(5),
                                          proofs->text_or_null(6)});
    }
    return {};
}

} // namespace

// Runs of white space count as one break, and space at either end gives no empty word. A text
// without words yields an empty list, and page() then does not filter by words.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !is_space(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// The word 50%_a becomes %50\%\_a%: the outer signs match any text around it, the escaped ones
// only themselves.
std::string like_pattern(std::string_view word) {
    std::string out = "%";
    for (char c : word) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '%';
    return out;
}

// In kShape a d stands for a digit and each other character for itself. This tests the shape
// alone, not whether the month or hour is in range.
bool is_time_stamp(std::string_view s) {
    if (s.size() != 24)
        return false;
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.dddZ";
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (kShape[i] == 'd' ? !text::is_ascii_digit(s[i]) : s[i] != kShape[i])
            return false;
    }
    return true;
}

Result<HistoryPage> page(db::Connection& db, const Query& query) {
    const std::vector<std::string> words = words_of(query.words);
    if (words.size() > kMaxWords)
        return fail("Search for at most " + std::to_string(kMaxWords) + " words.");
    if (query.limit < 0)
        return fail("The page size cannot be negative.");
    // A limit of 0 gives an empty page whose `more` still tells whether a commit matches.
    const std::int64_t limit = std::min(query.limit, kMaxLimit);

    // Where the page starts: after the commit shown last, in the same order as the listing.
    std::optional<std::string> after_stamp;
    std::int64_t after_rowid = 0;
    // The listing sorts by stamp and then rowid, so both are looked up; the stamp alone could not
    // tell apart commits that share it.
    if (query.before) {
        auto st = db.prepare("SELECT created_at, rowid FROM local_commits WHERE id = ?1");
        if (!st)
            return st.take_error();
        st->bind(1, *query.before);
        auto row = st->step();
        if (!row)
            return row.take_error();
        if (!*row)
            return fail(kUnknownBefore);
        after_stamp = st->text(0);
        after_rowid = st->integer(1);
    }

    // A NULL bound switches its condition off. The third condition continues after a given commit:
    // with stamp T and rowid 7 it admits T with a rowid below 7, and everything older. Newer
    // commits added between two calls thus do not shift the next page, as they would with OFFSET.
    std::string sql = std::string(kCommitColumns) +
                      " WHERE (?1 IS NULL OR c.created_at >= ?1) AND (?2 IS NULL OR c.created_at < ?2)"
                      " AND (?3 IS NULL OR c.created_at < ?3 OR (c.created_at = ?3 AND c.rowid < ?4))";
    // ?1 to ?5 are fixed, so two words take ?6 and ?7. The bind loop below must count the same
    // way.
    constexpr int kFirstWord = 6;
    for (std::size_t i = 0; i < words.size(); ++i)
        sql += word_clause(kFirstWord + int(i));
    if (!words.empty()) {
        // Has to come before prepare(), where SQLite looks up the functions a statement names.
        if (auto added = add_case_fold(db); !added)
            return added.take_error();
    }
    sql += " ORDER BY c.created_at DESC, c.rowid DESC LIMIT ?5";
    auto st = db.prepare(sql);
    if (!st)
        return st.take_error();
    st->bind(1, query.since).bind(2, query.until).bind(3, after_stamp).bind(4, after_rowid);
    // One more than asked tells whether older commits follow.
    st->bind(5, limit + 1);
    // Folded like the columns it is compared with, then escaped.
    for (std::size_t i = 0; i < words.size(); ++i)
        st->bind(kFirstWord + int(i), like_pattern(text::case_fold(words[i])));
    auto found = st->collect<HistoryCommit>(commit_of);
    if (!found)
        return found.take_error();

    HistoryPage out;
    // With a limit of 100 up to 101 rows come back; the extra one only sets `more` and is dropped
    // before fill() reads anything for it.
    if (std::int64_t(found->size()) > limit) {
        out.more = true;
        found->resize(std::size_t(limit));
    }
    out.commits = std::move(*found);
    if (auto filled = fill(db, out.commits); !filled)
        return filled.take_error();
    return out;
}

Result<std::vector<HistoryCommit>> commits_with_ids(db::Connection& db, const std::vector<std::string>& ids) {
    auto st = db.prepare(std::string(kCommitColumns) + " WHERE c.id = ?1");
    if (!st)
        return st.take_error();
    std::vector<HistoryCommit> out;
    std::unordered_set<std::string> seen;
    for (const auto& id : ids) {
        st->reset();
        st->bind(1, id);
        auto row = st->step();
        if (!row)
            return row.take_error();
        if (!*row)
            continue;
        // An id given twice is listed once, which fill() relies on.
        if (seen.insert(id).second)
            out.push_back(commit_of(*st));
    }
    // Newest first, as every listing; rowid breaks ties the same way, so keep the given order then.
    std::stable_sort(out.begin(), out.end(), [](const HistoryCommit& a, const HistoryCommit& b) {
        // Stamps in one fixed format sort as text in time order.
        return a.created_at > b.created_at;
    });
    if (auto filled = fill(db, out); !filled)
        return filled.take_error();
    return out;
}

std::string markdown(const std::vector<HistoryCommit>& commits, const std::string& copied_at) {
    std::ostringstream out;
    auto writer = exporter::make_markdown_writer(out);
    exporter::Options options;
    options.format = exporter::Format::Markdown;
    options.exported_at = copied_at;
    options.title = "Wisp history";
    options.scope = commits.size() == 1 ? std::string("1 commit.")
                                        : std::to_string(commits.size()) + " commits, newest first.";
    writer->begin(options);
    exporter::Counts counts;
    for (const auto& c : commits) {
        // The writer takes the export's LocalCommit, so only the ids of the entries go along, not
        // their texts.
        LocalCommit local{c.id,     c.summary,    c.commit_type, c.domain, c.created_at,
                          c.status, c.short_hash, c.last_error,  {},       c.proofs};
        for (const auto& entry : c.entries)
            local.client_log_ids.push_back(entry.client_log_id);
        writer->commit(local);
        ++counts.commits;
    }
    writer->end(counts);
    return out.str();
}

} // namespace wisp::history
