/*
 * Renders an export as a Markdown document: a title and a sentence on what is covered, then a
 * bullet per entry or commit under day headings. Both kinds of row go through day(), which starts
 * a new section when the date differs from the previous row's, so rows have to arrive merged and
 * in time order or a day would get several headings. Free text passes through escape() to keep it
 * on one line and literal.
 */
#include "store/export_writers.h"

#include <string_view>

namespace wisp::exporter {
namespace {

// Plain text inside a list item: one line, with the characters that would start emphasis, code,
// links, HTML or tables escaped.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CRLF pair yields one space, as the LF after a CR is skipped. Two LFs in a row yield
        // two spaces.
        if (c == '\r' || c == '\n') {
            if (!(c == '\n' && i > 0 && text[i - 1] == '\r'))
                out += ' ';
            continue;
        }
        // The test is per byte. Multi-byte UTF-8 characters contain no ASCII bytes, so they pass
        // through intact.
        if (std::string_view("\\`*_[]<>|~#").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

// An address as an automatic link when it can be one, else as escaped text.
std::string link(const std::string& url) {
    // White space or angle brackets would end the <...> form early, so such an address is shown as
    // text instead.
    if (url.empty() || url.find_first_of(" \t\r\n<>") != std::string::npos)
        return escape(url);
    return "<" + url + ">";
}

// "2024-05-31T09:15:00Z" gives "2024-05-31"; a shorter stamp is used whole.
std::string day_of(const std::string& stamp) {
    return stamp.size() >= 10 ? stamp.substr(0, 10) : stamp;
}

// "2024-05-31T09:15:00Z" gives "09:15", the five characters after the T. A stamp of another shape
// is shown in full rather than cut at the wrong place.
std::string time_of(const std::string& stamp) {
    if (stamp.size() >= 16 && stamp[10] == 'T')
        return stamp.substr(11, 5);
    return stamp;
}

class MarkdownWriter final : public Writer {
public:
    explicit MarkdownWriter(std::ostream& out) : m_out(out) {}

    void begin(const Options& options) override {
        m_out << "# " << escape(options.title) << "\n\nExported " << options.exported_at << ". ";
        // A scope text replaces the standard sentence altogether, even when a since bound is also
        // set.
        if (options.scope)
            m_out << escape(*options.scope) << " ";
        else if (options.since)
            m_out << "Entries and commits since " << *options.since << ", newest first. ";
        else
            m_out << "All entries and commits, newest first. ";
        m_out << "Days and times are UTC.\n";
    }

    void entry(const Entry& e) override {
        day(e.created_at);
        m_out << "- " << time_of(e.created_at) << " · " << escape(e.raw_text);
        if (e.github_pr_url)
            m_out << " · " << link(*e.github_pr_url);
        m_out << " · _" << e.state << "_\n";
    }

    void commit(const LocalCommit& c) override {
        day(c.created_at);
        m_out << "- " << time_of(c.created_at) << " · Commit **" << escape(c.summary) << "** · "
              << escape(c.commit_type);
        if (c.domain)
            m_out << " · " << escape(*c.domain);
        // A synced commit is shown as published, with its short hash when it has one; other
        // statuses appear under their own name.
        if (c.status == "synced")
            m_out << " · _published_" << (c.short_hash ? " `" + escape(*c.short_hash) + "`" : std::string());
        else
            m_out << " · _" << escape(c.status) << "_";
        m_out << '\n';
        if (!c.client_log_ids.empty())
            m_out << "  - entries: " << c.client_log_ids.size() << '\n';
        for (const LocalProof& p : c.proofs) {
            m_out << "  - " << escape(p.kind) << ": ";
            if (p.url)
                m_out << link(*p.url);
            else if (p.file_name)
                m_out << escape(*p.file_name);
            m_out << '\n';
        }
    }

    void end(const Counts& counts) override {
        if (counts.entries == 0 && counts.commits == 0)
            m_out << "\nNothing to export.\n";
    }

private:
    void day(const std::string& stamp) {
        const std::string d = day_of(stamp);
        // m_started matters for the very first row: if its stamp is empty, it equals the initial
        // m_day and would otherwise get no heading.
        if (d == m_day && m_started)
            return;
        m_day = d;
        m_started = true;
        m_out << "\n## " << escape(d) << "\n\n";
    }

    std::ostream& m_out;
    std::string m_day;
    bool m_started = false;
};

} // namespace

std::unique_ptr<Writer> make_markdown_writer(std::ostream& out) {
    return std::make_unique<MarkdownWriter>(out);
}

} // namespace wisp::exporter
