/*
 * Writes an export as CSV, one row per entry, commit and proof, all sharing one wide set of
 * columns. Each callback fills a Row by Column index and passes it to write(), which quotes the
 * cells that need it and ends the line. The first cell names the kind of record, and cells that do
 * not apply to that kind stay empty. A reader can join proofs to their commit through the commitId
 * column.
 */
#include "store/export_writers.h"

#include <array>

namespace wisp::exporter {
namespace {

// The header texts, in the order of the Column values below. A new column must go into both lists
// at the same position and raise the array size, or values land under the wrong heading.
constexpr std::array<const char*, 19> kCsvColumns = {
    "record",    "id",       "createdAt", "status",    "text",       "link",   "commitId",
    "source",    "serverId", "syncedAt",  "updatedAt", "commitType", "domain", "shortHash",
    "lastError", "kind",     "fileName",  "filePath",  "artifactId"};

enum Column : std::size_t {
    kRecord,
    kId,
    kCreatedAt,
    kStatus,
    kText,
    kLink,
    kCommitId,
    kSource,
    kServerId,
    kSyncedAt,
    kUpdatedAt,
    kCommitType,
    kDomain,
    kShortHash,
    kLastError,
    kKind,
    kFileName,
    kFilePath,
    kArtifactId,
};

using Row = std::array<std::string, kCsvColumns.size()>;

// A value without special characters is returned unchanged. Otherwise it is wrapped in quotes and
// each inner quote is doubled: a "b" becomes "a ""b""". A lone CR or LF is enough to need quoting.
std::string field(const std::string& value) {
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

class CsvWriter final : public Writer {
public:
    explicit CsvWriter(std::ostream& out) : m_out(out) {}

    void begin(const Options&) override {
        Row header;
        for (std::size_t i = 0; i < kCsvColumns.size(); ++i)
            header[i] = kCsvColumns[i];
        write(header);
    }

    void entry(const Entry& e) override {
        // Cells start as empty strings, so those not set below still produce their commas and the
        // row keeps its full width.
        Row row;
        row[kRecord] = "entry";
        row[kId] = e.client_log_id;
        row[kCreatedAt] = e.created_at;
        row[kStatus] = e.state;
        row[kText] = e.raw_text;
        row[kLink] = e.github_pr_url.value_or("");
        row[kCommitId] = e.commit_id.value_or("");
        row[kSource] = e.source;
        row[kServerId] = e.server_id.value_or("");
        row[kSyncedAt] = e.synced_at.value_or("");
        row[kUpdatedAt] = e.updated_at.value_or("");
        write(row);
    }

    void commit(const LocalCommit& c) override {
        Row row;
        row[kRecord] = "commit";
        row[kId] = c.id;
        row[kCreatedAt] = c.created_at;
        row[kStatus] = c.status;
        row[kText] = c.summary;
        row[kCommitType] = c.commit_type;
        row[kDomain] = c.domain.value_or("");
        row[kShortHash] = c.short_hash.value_or("");
        row[kLastError] = c.last_error.value_or("");
        write(row);
        // Proofs come straight after their commit. A proof row repeats the commit's creation time
        // and carries the commit's id in commitId, while the commit's own row leaves that cell
        // empty.
        for (const LocalProof& p : c.proofs) {
            Row proof;
            proof[kRecord] = "proof";
            proof[kId] = p.id;
            proof[kCreatedAt] = c.created_at;
            proof[kLink] = p.url.value_or("");
            proof[kCommitId] = c.id;
            proof[kKind] = p.kind;
            proof[kFileName] = p.file_name.value_or("");
            proof[kFilePath] = p.file_path.value_or("");
            proof[kArtifactId] = p.artifact_id.value_or("");
            write(proof);
        }
    }

    void end(const Counts&) override {}

private:
    void write(const Row& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i)
                m_out << ',';
            m_out << field(row[i]);
        }
        m_out << "\r\n";
    }

    std::ostream& m_out;
};

} // namespace

std::unique_ptr<Writer> make_csv_writer(std::ostream& out) {
    return std::make_unique<CsvWriter>(out);
}

} // namespace wisp::exporter
