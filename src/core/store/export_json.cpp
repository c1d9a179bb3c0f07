#include "store/export_writers.h"

namespace wisp::exporter {
namespace {

// Text that is not valid UTF-8 (possible in rows taken from elsewhere) is written with
// replacement characters instead of failing the export.
std::string dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// {"exportedAt": ..., "since": ..., "entries": [...], "commits": [...]}, one record per line.
class JsonWriter final : public Writer {
public:
    explicit JsonWriter(std::ostream& out) : m_out(out) {}

    bool merged() const override { return false; }

    void begin(const Options& options) override {
        m_out << "{\n  \"exportedAt\": " << dump(options.exported_at)
              << ",\n  \"since\": " << (options.since ? dump(*options.since) : std::string("null"))
              << ",\n  \"entries\": [";
        m_first = true;
    }
    void entry(const Entry& e) override { record(to_json(e)); }
    void commits_follow() override {
        m_out << "\n  ],\n  \"commits\": [";
        m_first = true;
    }
    void commit(const LocalCommit& c) override { record(Json(c)); }
    void end(const Counts&) override { m_out << "\n  ]\n}\n"; }

private:
    void record(const Json& j) {
        m_out << (m_first ? "\n    " : ",\n    ") << dump(j);
        m_first = false;
    }

    std::ostream& m_out;
    bool m_first = true;
};

} // namespace

std::unique_ptr<Writer> make_json_writer(std::ostream& out) {
    return std::make_unique<JsonWriter>(out);
}

} // namespace wisp::exporter
