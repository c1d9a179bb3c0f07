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
    history::Query query;
    std::optional<std::string> error;
};

Filter read_filter(Args& a) {
    Filter f;
    f.query.words = a.string_or_null("query").value_or("");
    f.query.since = a.string_or_null("since");
    f.query.until = a.string_or_null("until");
    for (const auto* stamp : {&f.query.since, &f.query.until})
        if (*stamp && !history::is_time_stamp(**stamp))
            f.error = "The history range takes time stamps such as 2024-05-31T00:00:00.000Z.";
    return f;
}

} // namespace

void register_history_commands(Dispatcher& dispatcher) {
    // {"before": commit id or null, "limit": n, "query": words or null, "since": time stamp or
    // null, "until": time stamp or null} -> HistoryPage
    dispatcher.add("history_page", [](const Request& r) {
        Args a(r);
        auto before = a.string_or_null("before");
        auto limit = a.count("limit");
        Filter filter = read_filter(a);
        if (!a.ok())
            return a.rejection();
        if (filter.error)
            return Response::error(*filter.error);
        filter.query.before = std::move(before);
        filter.query.limit = limit;
        auto db = queue::open();
        if (!db)
            return Response::error(db.error());
        auto page = history::page(*db, filter.query);
        if (!page)
            return Response::error(page.error());
        return Response::value(Json(*page));
    });

    // {"ids": [commit ids] or null, "query", "since", "until"} -> text: the export's Markdown of
    // those commits, or with no ids of every commit the filter lets through.
    dispatcher.add("history_markdown", [](const Request& r) {
        Args a(r);
        const bool by_id = r.args.is_object() && r.args.contains("ids") && !r.args["ids"].is_null();
        std::vector<std::string> ids;
        if (by_id)
            ids = a.strings("ids");
        Filter filter = read_filter(a);
        if (!a.ok())
            return a.rejection();
        if (filter.error)
            return Response::error(*filter.error);
        auto db = queue::open();
        if (!db)
            return Response::error(db.error());
        std::vector<HistoryCommit> commits;
        if (by_id) {
            auto found = history::commits_with_ids(*db, ids);
            if (!found)
                return Response::error(found.error());
            commits = std::move(*found);
        } else {
            filter.query.limit = history::kMaxLimit;
            for (;;) {
                auto page = history::page(*db, filter.query);
                if (!page)
                    return Response::error(page.error());
                for (auto& c : page->commits)
                    commits.push_back(std::move(c));
                if (!page->more || commits.empty())
                    break;
                filter.query.before = commits.back().id;
            }
        }
        return Response::value(Json(history::markdown(commits, now_iso())));
    });

    // {"path": a file proof's filePath} -> the stored copy's resolved path, only when it lies in
    // the proofs folder: the History page opens it from there and nowhere else.
    dispatcher.add("proof_file_locate", [](const Request& r) {
        Args a(r);
        auto path = a.string("path");
        if (!a.ok())
            return a.rejection();
        auto located = proof_files::locate_in(proof_files::proofs_dir_path(), path);
        if (!located)
            return Response::error(located.error());
        return Response::value(Json(*located));
    });
}

} // namespace wisp::bridge
