#pragma once

#include "client/proofs/github_work.h"

#include <QString>

#include <string>
#include <vector>

namespace wisp::client {

// What the GitHub dialog holds besides the work itself: the kind shown, the filter and the rows
// ticked. Ticked rows stay ticked while the kind or the filter changes, and all of them are
// attached.
class GithubPicker {
public:
    enum class Kind { PullRequests, Commits };
    enum class HeaderState { Unchecked, Partial, Checked };

    void set_work(GithubWork work) { m_work = std::move(work); }
    const GithubWork& work() const { return m_work; }

    Kind kind() const { return m_kind; }
    void set_kind(Kind kind) { m_kind = kind; }
    const QString& filter() const { return m_filter; }
    void set_filter(const QString& filter) { m_filter = filter; }

    // The table's name ("pull requests" / "commits"), its column title and its empty-state text.
    QString table_name() const;
    QString select_all_text() const;
    QString column_title() const;
    QString empty_text() const;

    // Rows of the chosen kind whose "title detail", lower-cased, holds the trimmed, lower-cased
    // filter.
    std::vector<GithubRow> shown_rows() const;

    bool is_selected(const std::string& url) const;
    void set_selected(const std::string& url, bool selected);
    // Urls in the order they were ticked.
    const std::vector<std::string>& selected() const { return m_selected; }

    HeaderState header_state() const;
    // The header checkbox: ticking makes the selection exactly the rows shown, unticking empties
    // it; either way rows not shown are dropped.
    void set_all_shown(bool selected);
    // What a click on the header does: untick when every shown row is ticked, else tick them all.
    void toggle_all_shown();

    // Closing the dialog: selection and filter go; kind (and the repository) stay.
    void clear_for_close();

private:
    GithubWork m_work;
    Kind m_kind = Kind::PullRequests;
    QString m_filter;
    std::vector<std::string> m_selected;
};

} // namespace wisp::client
