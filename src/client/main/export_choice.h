#pragma once

#include <QString>

#include <cstdint>

namespace wisp::client {

// What the Export… save dialog offers, and what its answer means for the export_write command.
QString export_name_filters();
// The file name offered first: wisp-export-<day>.json in `folder`.
QString export_default_path(const QString& folder, const QString& day);

struct ExportChoice {
    QString format; // "json", "csv" or "md"
    QString path;   // with the format's suffix when the user typed none
};
// The format follows a known suffix in the chosen name; otherwise the selected filter, whose suffix
// is then added to the name.
ExportChoice export_choice(const QString& path, const QString& selected_filter);

// "Exported 12 entries and 3 commits." after an export.
QString export_summary(std::int64_t entries, std::int64_t commits);

} // namespace wisp::client
