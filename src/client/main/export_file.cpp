/*
 * Runs the export command in the core and turns its JSON reply into a typed result, passing a
 * failure on to the caller.
 */
#include "client/main/export_file.h"

#include "client/core_api.h"

#include <QDir>
#include <QFileInfo>

namespace wisp::client {

Result<ExportWritten> write_export(CoreApi& core, const ExportChoice& choice,
                                   const std::optional<std::string>& since) {
    auto done =
        core.invoke(commands::kExportWrite,
                    {choice.format.toStdString(),
                     QDir::cleanPath(QFileInfo(choice.path).absoluteFilePath()).toStdString(), since});
    if (!done)
        return done.take_error();
    ExportWritten written;
    // Missing keys take the defaults, and a reply that is not an object still counts as success,
    // with an empty path and zero counts.
    if (done->is_object()) {
        written.path = done->value("path", std::string());
        written.entries = done->value("entries", std::int64_t{0});
        written.commits = done->value("commits", std::int64_t{0});
    }
    return written;
}

} // namespace wisp::client
