// export_write: the local entries and commits written to a file the user chose.
#include "bridge/args.h"
#include "bridge/dispatcher.h"
#include "store/exporter.h"
#include "store/now_iso.h"
#include "store/queue.h"

#include <filesystem>

namespace wisp::bridge {

void register_export_commands(Dispatcher& dispatcher) {
    dispatcher.on(commands::kExportWrite, [](const ExportRequest& a) -> Result<ExportDone> {
        const auto& [format_name, path, since] = a;
        exporter::Options options;
        auto format = exporter::format_named(format_name);
        if (!format)
            return format.take_error();
        options.format = *format;
        if (since) {
            auto day = exporter::parse_since(*since);
            if (!day)
                return day.take_error();
            options.since = *day;
        }
        // A relative path would land wherever the app happened to start.
        if (path.empty() || !std::filesystem::path(path).is_absolute())
            return fail("The export needs the full path of the file to write.");
        options.exported_at = now_iso();
        auto db = queue::open();
        if (!db)
            return db.take_error();
        auto counts = exporter::write_file(*db, options, path);
        if (!counts)
            return counts.take_error();
        return ExportDone{path, counts->entries, counts->commits};
    });
}

} // namespace wisp::bridge
