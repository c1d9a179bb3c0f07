/*
 * Turns a save dialog's answer into an export format and a final path, driven by one table of
 * kinds. The dialog's filter strings are built from that table and later matched against it, so
 * the text offered and the text recognised stay the same.
 */
#include "client/main/export_choice.h"
#include "client/texts.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace wisp::client {
namespace {

struct Kind {
    const char* format;
    const char* suffix;
    const char* filter;
};

constexpr std::array<Kind, 3> kKinds{
    {{"json", "json", "JSON (*.json)"}, {"csv", "csv", "CSV (*.csv)"}, {"md", "md", "Markdown (*.md)"}}};

} // namespace

QString export_name_filters() {
    QStringList filters;
    for (const Kind& kind : kKinds)
        filters << QLatin1String(kind.filter);
    return filters.join(QStringLiteral(";;"));
}

QString export_default_path(const QString& folder, const QString& day) {
    return QDir(folder).filePath(QStringLiteral("wisp-export-%1.json").arg(day));
}

ExportChoice export_choice(const QString& path, const QString& selected_filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const Kind& kind : kKinds) {
        // The string_view makes this compare characters; two plain char pointers would be compared
        // by address. A matching path is returned as typed, capitals included.
        if (suffix == QLatin1String(kind.suffix) ||
            (kind.suffix == std::string_view("md") && suffix == u"markdown"))
            return {QLatin1String(kind.format), path};
    }
    // An unknown suffix is kept and extended: notes.txt with the CSV filter becomes notes.txt.csv.
    for (const Kind& kind : kKinds) {
        if (selected_filter == QLatin1String(kind.filter))
            return {QLatin1String(kind.format), path + u'.' + QLatin1String(kind.suffix)};
    }
    return {QStringLiteral("json"), path + QStringLiteral(".json")};
}

QString export_summary(std::int64_t entries, std::int64_t commits) {
    return ui_text(export_texts::kExported)
        .arg(ui_text(export_texts::kEntries, int(entries)), ui_text(export_texts::kCommits, int(commits)));
}

} // namespace wisp::client
