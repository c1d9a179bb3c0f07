// export_write: the local entries and commits written to a file the user chose.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/exporter.h"
#include "store/now_iso.h"
#include "store/queue.h"

#include <filesystem>

namespace wisp::bridge {

void register_export_commands(Dispatcher& dispatcher) {
    // {"format": "json"|"csv"|"md", "path": absolute path, "since": "YYYY-MM-DD" or null}
    //   -> {"path": ..., "entries": n, "commits": n}
    dispatcher.add("export_write", [](const Request& r) {
        Args a(r);
        auto format_name = a.string("format");
        auto path = a.string("path");
        auto since = a.string_or_null("since");
        if (!a.ok())
            return a.rejection();
        exporter::Options options;
        auto format = exporter::format_named(format_name);
        if (!format)
            return Response::error(format.error());
        options.format = *format;
        if (since) {
            auto day = exporter::parse_since(*since);
            if (!day)
                return Response::error(day.error());
            options.since = *day;
        }
        // A relative path would land wherever the app happened to start.
        if (path.empty() || !std::filesystem::path(path).is_absolute())
            return Response::error("The export needs the full path of the file to write.");
        options.exported_at = now_iso();
        auto db = queue::open();
        if (!db)
            return Response::error(db.error());
        auto counts = exporter::write_file(*db, options, path);
        if (!counts)
            return Response::error(counts.error());
        Json result = Json::object();
        result["path"] = path;
        result["entries"] = counts->entries;
        result["commits"] = counts->commits;
        return Response::value(std::move(result));
    });
}

} // namespace wisp::bridge
