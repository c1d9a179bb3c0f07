/*
 * Streams the stored entries and commits out of SQLite into one of three text formats. write()
 * opens one cursor over the entries and one over the commits and feeds their rows to a Writer,
 * either merged by time or entries first, as the writer asks. A cursor holds the row it stands on:
 * open() reads the first and next() replaces it, so a row must be handed on before the cursor
 * moves. write_file() wraps write() so that a regular file takes its name only when complete.
 */
#include "store/exporter.h"

#include "store/export_writers.h"
#include "store/text.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>

namespace wisp::exporter {
namespace {

// The entries newest first, one row at a time.
class EntryCursor {
public:
    // The first row is read here, so a caller can use done() and current() straight away.
    static Result<EntryCursor> open(db::Connection& db, const std::string& since) {
        // The bound is compared as text. A plain day works because a longer text sorts after its
        // own prefix: 2024-05-31T00:00:00.000Z is >= 2024-05-31, so that whole day is included.
        auto st = db.prepare("SELECT client_log_id, raw_text, source, github_pr_url, created_at, synced, "
                             "commit_local_id, server_id, synced_at, updated_at FROM local_queue "
                             "WHERE deleted = 0 AND created_at >= ?1 ORDER BY created_at DESC, id DESC");
        if (!st)
            return st.take_error();
        st->bind(1, since);
        EntryCursor cursor(std::move(*st));
        if (auto moved = cursor.next(); !moved)
            return moved.take_error();
        return cursor;
    }

    bool done() const { return m_done; }
    const Entry& current() const { return m_current; }

    // At the end current() keeps the previous row, so done() has to be asked before current() is
    // used.
    Status next() {
        auto row = m_st.step();
        if (!row)
            return row.take_error();
        m_done = !*row;
        if (m_done)
            return {};
        // The empty sixth field is the state, which no column holds; it is derived below once
        // commit_id is known.
        m_current = Entry{m_st.text(0),         m_st.text(1),         m_st.text(2),
                          m_st.text_or_null(3), m_st.text(4),         {},
                          m_st.text_or_null(6), m_st.text_or_null(7), m_st.text_or_null(8),
                          m_st.text_or_null(9)};
        // The commit wins over the synced flag: an entry with synced = 1 and a commit id is
        // "committed", not "synced".
        m_current.state = m_current.commit_id ? "committed" : (m_st.integer(5) != 0 ? "synced" : "staged");
        return {};
    }

private:
    explicit EntryCursor(db::Statement st) : m_st(std::move(st)) {}

    db::Statement m_st;
    Entry m_current;
    bool m_done = true;
};

// Rows of (commit id, ...) in the commits' order, read alongside the commits: the entries and the
// proofs of all commits come from one statement each, as a query per commit would scan the whole
// queue every time (no index on commit_local_id).
class Attached {
public:
    // `sql` must select the commit id as column 0, take the lower bound as ?1 and sort its rows as
    // the commits are sorted.
    static Result<Attached> open(db::Connection& db, std::string_view sql, const std::string& since) {
        auto st = db.prepare(sql);
        if (!st)
            return st.take_error();
        st->bind(1, since);
        Attached attached(std::move(*st));
        if (auto moved = attached.next(); !moved)
            return moved.take_error();
        return attached;
    }

    // Hands `take` each row of the commit `id`; the rows of a commit all come before the next one's.
    template <typename Take> Status rows_of(const std::string& id, Take take) {
        // The statement rests on the first row not yet handed out. If that row belongs to another
        // commit, the loop ends without moving and leaves it for its own commit. With rows A, A, C
        // and commits A, B, C, the three calls take two, none and one.
        while (!m_done && m_st.text(0) == id) {
            take(m_st);
            if (auto moved = next(); !moved)
                return moved;
        }
        return {};
    }

private:
    explicit Attached(db::Statement st) : m_st(std::move(st)) {}

    Status next() {
        auto row = m_st.step();
        if (!row)
            return row.take_error();
        m_done = !*row;
        return {};
    }

    db::Statement m_st;
    bool m_done = true;
};

// The commits newest first, each with its entries (in staging order) and proofs (oldest first).
class CommitCursor {
public:
    static Result<CommitCursor> open(db::Connection& db, const std::string& since) {
        // Shared by all three statements. rowid gives commits with equal stamps one fixed order;
        // without it their entries and proofs could come in another order than the commits, and
        // rows_of() would stop matching.
        constexpr const char* kOrder = " ORDER BY c.created_at DESC, c.rowid DESC";
        auto st = db.prepare(std::string("SELECT c.id, c.summary, c.created_at, c.status, c.short_hash, "
                                         "c.last_error, c.commit_type, c.domain FROM local_commits c "
                                         "WHERE c.created_at >= ?1") +
                             kOrder);
        if (!st)
            return st.take_error();
        st->bind(1, since);
        // Filtered by the commit's date, not the entry's, so a commit lists its entries even when
        // they were staged before the bound. The filter must agree with that of the commits: a row
        // of an unlisted commit would block those behind it.
        auto entries = Attached::open(db,
                                      std::string("SELECT c.id, q.client_log_id FROM local_queue q "
                                                  "JOIN local_commits c ON c.id = q.commit_local_id "
                                                  "WHERE q.deleted = 0 AND c.created_at >= ?1") +
                                          kOrder + ", q.id ASC",
                                      since);
        if (!entries)
            return entries.take_error();
        auto proofs =
            Attached::open(db,
                           std::string("SELECT c.id, p.id, p.kind, p.url, p.file_path, p.file_name, "
                                       "p.artifact_id FROM local_proofs p "
                                       "JOIN local_commits c ON c.id = p.commit_local_id "
                                       "WHERE c.created_at >= ?1") +
                               kOrder + ", p.created_at ASC, p.rowid ASC",
                           since);
        if (!proofs)
            return proofs.take_error();
        CommitCursor cursor(std::move(*st), std::move(*entries), std::move(*proofs));
        if (auto moved = cursor.next(); !moved)
            return moved.take_error();
        return cursor;
    }

    bool done() const { return m_done; }
    const LocalCommit& current() const { return m_current; }

    // Reads one commit, then drains its rows from both attached statements, so the commit is whole
    // before current() shows it.
    Status next() {
        auto row = m_st.step();
        if (!row)
            return row.take_error();
        m_done = !*row;
        if (m_done)
            return {};
        // The fields follow LocalCommit's order, not the SELECT's, hence columns 6 and 7 (type and
        // domain) before 2. The two empty lists are filled below.
        m_current = LocalCommit{m_st.text(0),
                                m_st.text(1),
                                m_st.text(6),
                                m_st.text_or_null(7),
                                m_st.text(2),
                                m_st.text(3),
                                m_st.text_or_null(4),
                                m_st.text_or_null(5),
                                {},
                                {}};
        if (auto read = m_entries.rows_of(
                m_current.id, [&](db::Statement& r) { m_current.client_log_ids.push_back(r.text(1)); });
            !read)
            return read;
        return m_proofs.rows_of(m_current.id, [&](db::Statement& r) {
            m_current.proofs.push_back(LocalProof{r.text(1), r.text(2), r.text_or_null(3), r.text_or_null(4),
                                                  r.text_or_null(5), r.text_or_null(6)});
        });
    }

private:
    CommitCursor(db::Statement st, Attached entries, Attached proofs)
        : m_st(std::move(st)), m_entries(std::move(entries)), m_proofs(std::move(proofs)) {}

    db::Statement m_st;
    Attached m_entries;
    Attached m_proofs;
    LocalCommit m_current;
    bool m_done = true;
};

std::unique_ptr<Writer> writer_for(Format format, std::ostream& out) {
    switch (format) {
    case Format::Csv:
        return make_csv_writer(out);
    case Format::Markdown:
        return make_markdown_writer(out);
    case Format::Json:
        break;
    }
    return make_json_writer(out);
}

// The stream's error state is sticky, so a failure of an earlier write still shows here. A stream
// need not set errno; EIO stands in for 0, which would read as success.
Status stream_failed(std::ostream& out) {
    if (out)
        return {};
    return fail(std::string("Could not write the export: ") +
                std::error_code(errno ? errno : EIO, std::generic_category()).message());
}

} // namespace

// The match is exact and case-sensitive: "JSON" is refused.
Result<Format> format_named(std::string_view name) {
    if (name == "json")
        return Format::Json;
    if (name == "csv")
        return Format::Csv;
    if (name == "md")
        return Format::Markdown;
    return fail("Unknown export format \"" + std::string(name) + "\"; use json, csv or md.");
}

// Checks the shape, then the digits, then the calendar, and answers the day unchanged, since the
// queries compare it as text.
Result<std::string> parse_since(std::string_view day) {
    const std::string message = "The date must be a day written as YYYY-MM-DD, such as 2024-05-31.";
    if (day.size() != 10 || day[4] != '-' || day[7] != '-')
        return fail(message);
    // With digits alone in these eight places, std::stoi below can neither throw nor meet a sign.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text::is_ascii_digit(day[i]))
            return fail(message);
    const int year = std::stoi(std::string(day.substr(0, 4)));
    const int month = std::stoi(std::string(day.substr(5, 2)));
    const int d = std::stoi(std::string(day.substr(8, 2)));
    // 2024 is a leap year and 1900 is not (divisible by 100 but not by 400), so 2024-02-29 passes
    // and 1900-02-29 is refused.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first, as kDays[month - 1] could otherwise be read out of range.
    if (month < 1 || month > 12 || d < 1 || d > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return fail(message);
    return std::string(day);
}

Json to_json(const Entry& e) {
    return Json(e);
}

Result<Counts> write(db::Connection& db, const Options& options, std::ostream& out) {
    // Every stored time stamp sorts after the empty text, so no bound means everything.
    const std::string since = options.since.value_or("");
    // Both cursors are opened before the writer gets begin(), so a query that fails at the start
    // leaves `out` untouched.
    auto entries = EntryCursor::open(db, since);
    if (!entries)
        return entries.take_error();
    auto commits = CommitCursor::open(db, since);
    if (!commits)
        return commits.take_error();

    auto writer = writer_for(options.format, out);
    Counts counts;
    writer->begin(options);
    // The row is written before next() overwrites it.
    const auto take_entry = [&]() -> Status {
        writer->entry(entries->current());
        ++counts.entries;
        return entries->next();
    };
    const auto take_commit = [&]() -> Status {
        writer->commit(commits->current());
        ++counts.commits;
        return commits->next();
    };
    if (writer->merged()) {
        // A two-way merge of lists that are each newest first: entries at 10:05 and 10:01 and a
        // commit at 10:03 come out as entry, commit, entry. Once one side is done, the other runs
        // on alone.
        while (!entries->done() || !commits->done()) {
            // Newest first; a commit goes before the entries made in the same second.
            const bool commit_next =
                !commits->done() &&
                (entries->done() || commits->current().created_at >= entries->current().created_at);
            if (auto moved = commit_next ? take_commit() : take_entry(); !moved)
                return moved.take_error();
            // Ends the export at a failed write instead of reading the rest of the store for
            // nothing.
            if (auto written = stream_failed(out); !written)
                return written.take_error();
        }
    } else {
        while (!entries->done()) {
            if (auto moved = take_entry(); !moved)
                return moved.take_error();
            if (auto written = stream_failed(out); !written)
                return written.take_error();
        }
        writer->commits_follow();
        while (!commits->done()) {
            if (auto moved = take_commit(); !moved)
                return moved.take_error();
        }
    }
    // Only now are the counts final. The flush pushes out buffered text, so that a full disk shows
    // up in the check below and not after success was reported.
    writer->end(counts);
    out.flush();
    if (auto written = stream_failed(out); !written)
        return written.take_error();
    return counts;
}

Result<Counts> write_file(db::Connection& db, const Options& options, const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // status() follows links, so a link to a folder is refused here too.
    if (fs::is_directory(status))
        return fail(path.string() + ": " + std::make_error_code(std::errc::is_a_directory).message());
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device or a pipe (/dev/stdout, a FIFO) is written as it is, never replaced.
        std::ofstream out(path, std::ios::binary);
        if (!out)
            return fail(path.string() + ": " + std::error_code(errno, std::generic_category()).message());
        return write(db, options, out);
    }
    // A new file is written beside its final name (a link's target, for a symbolic link) and renamed
    // over it once complete.
    fs::path target = path;
    // Renaming over the link itself would replace it with a file. canonical() needs the target to
    // exist, so a link to nothing ends with an error here.
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        std::error_code link_error;
        target = fs::canonical(path, link_error);
        if (link_error)
            return fail(path.string() + ": " + link_error.message());
    }
    // Kept in the target's folder so that the rename need not cross file systems: out.json is
    // first written as out.json.partial.
    const fs::path partial = target.string() + ".partial";
    Result<Counts> counts = Counts{};
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail(partial.string() + ": " + std::error_code(errno, std::generic_category()).message());
        counts = write(db, options, out);
        // Closing writes the last buffered bytes and can fail on its own, so the stream is tested
        // again. An error from write() came first and is kept.
        out.close();
        if (counts && !out)
            counts = fail(partial.string() + ": " +
                          std::error_code(errno ? errno : EIO, std::generic_category()).message());
    }
    if (counts) {
        fs::rename(partial, target, ec);
        if (ec)
            counts = fail(target.string() + ": " + ec.message());
    }
    // Reached by a failed write, close or rename. A failed removal is ignored so that the first
    // error is the one reported.
    if (!counts) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    return counts;
}

} // namespace wisp::exporter
