// What the Export… dialog's answer turns into.

#include "client/main/export_choice.h"

#include <gtest/gtest.h>

namespace wisp::client {
namespace {

// A known suffix decides the format whatever its case, and the path stays as typed. In "week.12"
// the ending names no format, so the Markdown filter decides and ".md" is appended, giving
// "week.12.md". With neither suffix nor filter, JSON is used.
TEST(ExportChoice, SuffixWinsOverTheFilterAndAMissingOneIsAdded) {
    const struct {
        const char* path;
        const char* filter;
        const char* format;
        const char* written;
    } cases[] = {
        {"/h/out.json", "CSV (*.csv)", "json", "/h/out.json"},
        {"/h/out.CSV", "JSON (*.json)", "csv", "/h/out.CSV"},
        {"/h/notes.md", "JSON (*.json)", "md", "/h/notes.md"},
        {"/h/notes.markdown", "", "md", "/h/notes.markdown"},
        {"/h/out", "CSV (*.csv)", "csv", "/h/out.csv"},
        {"/h/week.12", "Markdown (*.md)", "md", "/h/week.12.md"},
        {"/h/out", "", "json", "/h/out.json"},
    };
    for (const auto& c : cases) {
        const ExportChoice choice = export_choice(QString::fromUtf8(c.path), QString::fromUtf8(c.filter));
        EXPECT_EQ(choice.format, c.format) << c.path;
        EXPECT_EQ(choice.path, c.written) << c.path;
    }
    // Qt's file dialogs separate filters with two semicolons.
    EXPECT_EQ(export_name_filters(), "JSON (*.json);;CSV (*.csv);;Markdown (*.md)");
    EXPECT_EQ(export_default_path("/home/sam/Documents", "2026-12-13"),
              "/home/sam/Documents/wisp-export-2026-12-13.json");
}

// Only exactly 1 takes the singular, so zero reads "0 entries". Each noun follows its own count,
// and large numbers are written without separators.
TEST(ExportChoice, SummaryCountsInWords) {
    EXPECT_EQ(export_summary(1, 0), "Exported 1 entry and 0 commits.");
    EXPECT_EQ(export_summary(100000, 1), "Exported 100000 entries and 1 commit.");
    EXPECT_EQ(export_summary(0, 0), "Exported 0 entries and 0 commits.");
}

} // namespace
} // namespace wisp::client
