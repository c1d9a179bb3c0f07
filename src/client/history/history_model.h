#pragma once

#include "client/history/history.h"
#include "client/proofs/links.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wisp::client {

// The History as a tree: days (newest first) hold their commits, a commit holds what it shows
// unfolded (its entries, its proofs, and a note on what is missing or went wrong). Pages are
// appended as the view asks for more (fetchMore); a refresh with the same commits changes rows in
// place, so the view keeps its place, selection and unfolded commits.
class HistoryModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { Day, Commit, Entry, Proof, Note };
    enum Role {
        KindRole = Qt::UserRole + 1, // Kind as int
        IdRole,                      // a commit's id (also on its details)
        DetailRole,                  // a commit's line under the summary: type, domain, publication
        PublishedRole,               // bool
        FailedRole,                  // bool: not published, and its last attempt failed
        TimeRole,                    // the commit's local time of day
        LinkUrlRole,                 // a link proof's or entry's address
        LinkKindRole,                // LinkKind as int, for links
        FilePathRole,                // a file proof's stored copy
    };

    explicit HistoryModel(QObject* parent = nullptr);

    // Wall-clock time (for "Today"), the zone of the user's days, and the locale of dates and times.
    void set_now_source(std::function<QDateTime()> now);
    void set_time_zone(const QTimeZone& zone);
    void set_locale(const QLocale& locale);
    const QTimeZone& time_zone() const { return m_zone; }

    // A first page, or a refresh of what is loaded: the same commits in the same order are changed
    // in place; anything else starts the listing afresh.
    void set_commits(std::vector<HistoryCommit> commits, bool more);
    // The next older page.
    void append(std::vector<HistoryCommit> commits, bool more);
    bool loaded() const { return m_loaded; }
    bool more() const { return m_more; }
    // While a page is being read no other is asked for.
    void set_fetching(bool fetching) { m_fetching = fetching; }

    int commit_count() const { return int(m_commits.size()); }
    int day_count() const { return int(m_days.size()); }
    std::vector<std::string> commit_ids() const;
    const HistoryCommit* commit(const QModelIndex& index) const; // of a commit row or its details
    QModelIndex commit_index(const std::string& id) const;
    QModelIndex day_index(int day) const;
    Kind kind(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The view has scrolled to the end and older commits match.
    void more_wanted();

private:
    struct Detail {
        Kind kind = Kind::Note;
        QString text;
        QString spoken;
        QString url;
        QString file_path;
        std::optional<LinkKind> link_kind;
    };
    struct Item {
        HistoryCommit commit;
        QDate day;
        QString time;
        int day_index = 0;
        int row = 0; // within its day
        std::vector<Detail> details;
    };
    struct Day {
        QDate date;
        QString label;
        int first = 0; // index of its first commit
        int count = 0;
    };

    Item make_item(HistoryCommit commit) const;
    void add(std::vector<HistoryCommit> commits, bool notify);
    QString commit_detail(const Item& item) const;
    QString commit_spoken(const Item& item) const;

    std::vector<Item> m_commits;
    std::vector<Day> m_days;
    std::function<QDateTime()> m_now;
    QTimeZone m_zone;
    QLocale m_locale;
    QString m_time_format;
    QDate m_today;
    bool m_loaded = false;
    bool m_more = false;
    bool m_fetching = false;
};

} // namespace wisp::client
