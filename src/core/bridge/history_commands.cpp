// history_page, history_markdown and proof_file_locate: the History page's reads.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/history.h"
#include "store/now_iso.h"
#include "store/proof_files.h"
#include "store/queue.h"

namespace wisp::bridge {

namespace {

// The narrowing both commands share: "query" (words), "since" and "until" (time stamps).
struct Filter {
    // Holds only what the arguments narrow; the cursor and the page size stay at their defaults
    // until each command sets its own.
    history::Query query;
    std::optional<std::string> error;
};

// Absent words become an empty string, while absent stamps stay absent. The query comes back
// filled in even when a stamp is malformed, so a caller must look at `error` before it uses the
// query.
Filter read_filter(const OptionalText& words, const OptionalText& since, const OptionalText& until) {
    Filter f;
    f.query.words = words.value_or("");
    f.query.since = since;
    f.query.until = until;
    // A missing stamp passes, so the range may be open at either end. A stamp that is present but
    // empty is still checked.
    for (const auto* stamp : {&f.query.since, &f.query.until})
        if (*stamp && !history::is_time_stamp(**stamp))
            f.error = "The history range takes time stamps such as 2024-05-31T00:00:00.000Z.";
    return f;
}

} // namespace

void register_history_commands(Dispatcher& dispatcher) {
    dispatcher.on(commands::kHistoryPage, [](const HistoryPageQuery& a) -> Result<HistoryPage> {
        Filter filter = read_filter(a.query, a.since, a.until);
        if (filter.error)
            return fail(*filter.error);
        filter.query.before = a.before;
        filter.query.limit = a.limit;
        auto db = queue::open();
        if (!db)
            return db.take_error();
        return history::page(*db, filter.query);
    });

    dispatcher.on(commands::kHistoryMarkdown, [](const HistoryMarkdownQuery& a) -> Result<std::string> {
        // An `ids` list that is present, even an empty one, takes the place of the filter: words
        // and range then select nothing, though a malformed stamp is still refused below.
        const bool by_id = a.ids.has_value();
        Filter filter = read_filter(a.query, a.since, a.until);
        if (filter.error)
            return fail(*filter.error);
        auto db = queue::open();
        if (!db)
            return db.take_error();
        std::vector<HistoryCommit> commits;
        if (by_id) {
            auto found = history::commits_with_ids(*db, *a.ids);
            if (!found)
                return found.take_error();
            commits = std::move(*found);
        } else {
            // Without ids the document covers every match, not one page, so the largest page size
            // keeps the number of reads low.
            filter.query.limit = history::kMaxLimit;
            for (;;) {
                auto page = history::page(*db, filter.query);
                if (!page)
                    return page.take_error();
                for (auto& c : page->commits)
                    commits.push_back(std::move(c));
                // The emptiness test also protects back() below, which must not be called when no
                // commit has been gathered.
                if (!page->more || commits.empty())
                    break;
                // The last commit gathered is the cursor for the next read: if a page ends with
                // commit c7, the next one asks for what comes before c7. The commits must
                // therefore stay in the order page() gave them.
                filter.query.before = commits.back().id;
            }
        }
        return history::markdown(commits, now_iso());
    });

    dispatcher.on(commands::kProofFileLocate, [](const FilePath& a) {
        return proof_files::locate_in(proof_files::proofs_dir_path(), a.path);
    });
}

} // namespace wisp::bridge
