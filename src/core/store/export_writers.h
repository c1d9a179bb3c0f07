#pragma once

#include "store/exporter.h"

#include <memory>
#include <ostream>

// The export formats. The exporter hands each writer the rows as it reads them.
namespace wisp::exporter {

class Writer {
public:
    virtual ~Writer() = default;

    // JSON keeps entries and commits apart (all entries, then all commits); the other formats
    // take both merged by time.
    virtual bool merged() const { return true; }

    virtual void begin(const Options& options) = 0;
    virtual void entry(const Entry& entry) = 0;
    virtual void commit(const LocalCommit& commit) = 0;
    // Between the last entry and the first commit, for writers that are not merged().
    virtual void commits_follow() {}
    virtual void end(const Counts& counts) = 0;
};

std::unique_ptr<Writer> make_json_writer(std::ostream& out);
// RFC 4180: a header row, CRLF line ends, fields quoted when they hold a comma, a quote or a line
// break, quotes doubled. One row per entry, per commit and per proof (after its commit).
std::unique_ptr<Writer> make_csv_writer(std::ostream& out);
// A document with one section per day (UTC), newest first.
std::unique_ptr<Writer> make_markdown_writer(std::ostream& out);

} // namespace wisp::exporter
