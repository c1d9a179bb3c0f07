/*
 * Derives what the GitHub dialog shows from the loaded work, the chosen kind and the filter, and
 * tracks ticked rows by url. The visible rows are recomputed on each call, so the header checkbox
 * always reflects the current kind and filter. The selection is one list shared by both kinds.
 */
#include "client/proofs/github_picker.h"
#include "client/texts.h"

#include <algorithm>

namespace wisp::client {

QString GithubPicker::table_name() const {
    return ui_text(m_kind == Kind::PullRequests ? proof_texts::kPullRequestsTable
                                                : proof_texts::kCommitsTable);
}

QString GithubPicker::select_all_text() const {
    return ui_text(m_kind == Kind::PullRequests ? proof_texts::kSelectAllPullRequests
                                                : proof_texts::kSelectAllCommits);
}

QString GithubPicker::column_title() const {
    return ui_text(m_kind == Kind::PullRequests ? proof_texts::kPullRequestColumn
                                                : proof_texts::kCommitColumn);
}

QString GithubPicker::empty_text() const {
    return ui_text(m_kind == Kind::PullRequests ? proof_texts::kNoPullRequests : proof_texts::kNoCommits);
}

std::vector<GithubRow> GithubPicker::shown_rows() const {
    const auto& rows = m_kind == Kind::PullRequests ? m_work.pull_requests : m_work.commits;
    const QString needle = m_filter.trimmed().toLower();
    // A filter of nothing but spaces counts as no filter.
    if (needle.isEmpty())
        return rows;
    std::vector<GithubRow> out;
    for (const auto& row : rows) {
        const QString haystack = QString::fromStdString(row.title + " " + row.detail).toLower();
        if (haystack.contains(needle))
            out.push_back(row);
    }
    return out;
}

bool GithubPicker::is_selected(const std::string& url) const {
    return std::find(m_selected.begin(), m_selected.end(), url) != m_selected.end();
}

// Ticking a ticked url or unticking an absent one changes nothing, which keeps this path free of
// duplicates and leaves the tick order intact.
void GithubPicker::set_selected(const std::string& url, bool selected) {
    const auto it = std::find(m_selected.begin(), m_selected.end(), url);
    if (selected && it == m_selected.end())
        m_selected.push_back(url);
    else if (!selected && it != m_selected.end())
        m_selected.erase(it);
}

GithubPicker::HeaderState GithubPicker::header_state() const {
    const auto shown = shown_rows();
    const auto ticked =
        std::count_if(shown.begin(), shown.end(), [&](const GithubRow& r) { return is_selected(r.url); });
    // Testing zero first makes an empty table Unchecked; the comparison below would call 0 of 0
    // Checked. With three rows shown, two ticked give Partial and three give Checked.
    if (ticked == 0)
        return HeaderState::Unchecked;
    return static_cast<std::size_t>(ticked) == shown.size() ? HeaderState::Checked : HeaderState::Partial;
}

void GithubPicker::set_all_shown(bool selected) {
    // Clearing comes first, so rows already ticked are not added twice.
    m_selected.clear();
    if (!selected)
        return;
    for (const auto& row : shown_rows())
        m_selected.push_back(row.url);
}

void GithubPicker::toggle_all_shown() {
    // A Partial header leads to ticking everything, and only a fully ticked one unticks.
    set_all_shown(header_state() != HeaderState::Checked);
}

void GithubPicker::clear_for_close() {
    m_selected.clear();
    m_filter.clear();
}

} // namespace wisp::client
