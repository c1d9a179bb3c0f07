/*
 * Turns pages of commits into a tree of days, commits and details, kept in two flat vectors:
 * m_commits in list order, and m_days, where each day covers one unbroken run of commits. An index
 * holds no pointer, only a packed number that index() builds and parent(), rowCount() and data()
 * unpack to reach those vectors. make_item works out a commit's day, time and detail rows when the
 * commit arrives. New pages go through add, which groups them by day, while a refresh of the same
 * commits is patched row by row in set_commits. Loading is left to the listener of more_wanted,
 * which answers through append.
 */
#include "client/history/history_model.h"
#include "client/texts.h"

#include <QRegularExpression>

#include <cstdint>

namespace wisp::client {

namespace {

static_assert(sizeof(quintptr) >= 8, "node ids need 64 bits");

// A node's id: its kind in the top bits, then the day or commit index, and a detail's row.
constexpr quintptr kDayTag = quintptr(1) << 62;
constexpr quintptr kCommitTag = quintptr(2) << 62;
constexpr quintptr kDetailTag = quintptr(3) << 62;
constexpr quintptr kTagMask = quintptr(3) << 62;

// Rows of this model carry tag 1, 2 or 3, so a zero tag can only come from an invalid index, whose
// internal id is 0.
quintptr tag_of(const QModelIndex& index) {
    return index.internalId() & kTagMask;
}
// Bits 31 to 61 hold a position in m_days for a day, and in m_commits for a commit or a detail.
// Row 2 of commit 5's details has the id kDetailTag | 5 << 31 | 2: this returns 5 and detail_of
// returns 2.
int number_of(const QModelIndex& index) {
    return int((index.internalId() & ~kTagMask) >> 31);
}
int detail_of(const QModelIndex& index) {
    return int(index.internalId() & 0x7fffffff);
}

} // namespace

HistoryModel::HistoryModel(QObject* parent)
    : QAbstractItemModel(parent), m_now([] { return QDateTime::currentDateTimeUtc(); }),
      m_zone(QTimeZone::systemTimeZone()) {
    // Works out m_time_format from the default locale; without this call it would stay empty until
    // someone sets a locale.
    set_locale(m_locale);
}

// The clock is read only in set_commits, so a new source counts from the next call of that.
void HistoryModel::set_now_source(std::function<QDateTime()> now) {
    m_now = std::move(now);
}

// Only stores the zone. Days and times already worked out by make_item stay as they are until
// their items are made again.
void HistoryModel::set_time_zone(const QTimeZone& zone) {
    m_zone = zone;
}

void HistoryModel::set_locale(const QLocale& locale) {
    m_locale = locale;
    // Hours and minutes: some locales' short form carries the seconds too.
    static const QRegularExpression seconds(QStringLiteral("[.:]ss?"));
    // A short format such as "h:mm:ss AP" becomes "h:mm AP", and "HH.mm.ss" becomes "HH.mm".
    m_time_format = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
}

std::vector<std::string> HistoryModel::commit_ids() const {
    std::vector<std::string> ids;
    ids.reserve(m_commits.size());
    for (const Item& item : m_commits)
        ids.push_back(item.commit.id);
    return ids;
}

// Builds the detail rows in display order: entries, or a note for a published commit without any,
// then proofs, then the last error. day_index and row stay 0 here; the caller has to fill them in.
HistoryModel::Item HistoryModel::make_item(HistoryCommit commit) const {
    Item item;
    const QDateTime time = stamp_time(commit.created_at);
    // The day is taken after conversion to the user's zone, so a commit at 23:30 UTC falls on the
    // next day in a zone two hours ahead. A stamp that gives no valid time leaves a null day and
    // an empty time, and neighbouring commits of that sort share one day row.
    item.day = time.isValid() ? time.toTimeZone(m_zone).date() : QDate();
    item.time = time.isValid() ? m_locale.toString(time.toTimeZone(m_zone).time(), m_time_format) : QString();
    for (const HistoryEntry& entry : commit.entries) {
        Detail d;
        d.kind = Kind::Entry;
        d.text = QString::fromStdString(entry.raw_text);
        d.spoken = ui_text(history_texts_of_model::kSpokenEntry).arg(d.text);
        if (entry.github_pr_url) {
            // An address that parse_link turns down leaves url empty, so the entry still shows its
            // text but offers no link.
            if (auto link = parse_link(QString::fromStdString(*entry.github_pr_url))) {
                d.url = link->url;
                d.link_kind = link->kind;
            }
        }
        item.details.push_back(std::move(d));
    }
    if (commit.entries.empty() && commit.status == "synced") {
        Detail note;
        note.text = ui_text(history_texts_of_model::kPublishedNote);
        note.spoken = note.text;
        item.details.push_back(std::move(note));
    }
    for (const LocalProof& proof : commit.proofs) {
        Detail d;
        d.kind = Kind::Proof;
        // A proof of kind "file" is shown as a file even when it also has a url. Other kinds count
        // as files only when they have a file name and no url.
        if (proof.kind == "file" || (!proof.url && proof.file_name)) {
            d.text = proof.file_name ? QString::fromStdString(*proof.file_name)
                                     : ui_text(history_texts_of_model::kFile);
            if (proof.file_path)
                d.file_path = QString::fromStdString(*proof.file_path);
            d.spoken = ui_text(history_texts_of_model::kSpokenFileProof).arg(d.text);
        } else if (proof.url) {
            const QString url = QString::fromStdString(*proof.url);
            if (auto link = parse_link(url)) {
                d.text = link->label;
                d.url = link->url;
                d.link_kind = link->kind;
            } else {
                d.text = url; // not an address the browser may open: shown, not offered
            }
            d.spoken = ui_text(history_texts_of_model::kSpokenProof).arg(d.text);
        } else {
            d.text = QString::fromStdString(proof.kind);
            d.spoken = ui_text(history_texts_of_model::kSpokenProof).arg(d.text);
        }
        item.details.push_back(std::move(d));
    }
    // A stored error is shown only while the commit is not synced; once it is, the note goes away
    // even if last_error is still set.
    if (commit.status != "synced" && commit.last_error && !commit.last_error->empty()) {
        Detail note;
        note.text = ui_text(history_texts_of_model::kLastAttemptFailed)
                        .arg(QString::fromStdString(*commit.last_error));
        note.spoken = note.text;
        item.details.push_back(std::move(note));
    }
    // Moved last, because everything above still reads from commit.
    item.commit = std::move(commit);
    return item;
}

void HistoryModel::set_commits(std::vector<HistoryCommit> commits, bool more) {
    // Must be set before add or the label loop below, since both compare days with m_today.
    m_today = m_now().toTimeZone(m_zone).date();
    // The creation stamps are compared as well as the ids because they decide which day a commit
    // belongs to: the patching below never moves a row to another day. Before the first load this
    // is false, so even an empty first page goes through a reset.
    bool same = m_loaded && commits.size() == m_commits.size();
    for (std::size_t i = 0; same && i < commits.size(); ++i)
        same = commits[i].id == m_commits[i].commit.id &&
               commits[i].created_at == m_commits[i].commit.created_at;
    m_loaded = true;
    if (!same) {
        beginResetModel();
        m_commits.clear();
        m_days.clear();
        m_more = more;
        add(std::move(commits), false);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < commits.size(); ++i) {
        Item& item = m_commits[i];
        if (commits[i] == item.commit)
            continue;
        Item fresh = make_item(std::move(commits[i]));
        // make_item left these at 0; the commit keeps its place in the tree, so its old position
        // is carried over.
        fresh.day_index = item.day_index;
        fresh.row = item.row;
        const QModelIndex at = createIndex(item.row, 0, kCommitTag | (quintptr(i) << 31));
        const int before = int(item.details.size());
        const int after = int(fresh.details.size());
        // Details are not matched one by one. The difference in length is announced at the end of
        // the list and the remaining rows as changed: going from 2 details to 4 inserts rows 2 to
        // 3, going from 4 to 1 removes rows 1 to 3.
        if (after < before)
            beginRemoveRows(at, after, before - 1);
        else if (after > before)
            beginInsertRows(at, before, after - 1);
        // The swap has to happen between the begin and end calls, so that rowCount gives the old
        // number before and the new one after.
        item = std::move(fresh);
        if (after < before)
            endRemoveRows();
        else if (after > before)
            endInsertRows();
        emit dataChanged(at, at);
        if (after > 0)
            emit dataChanged(index(0, 0, at), index(after - 1, 0, at));
    }
    // Day labels follow the date ("Today" becomes "Yesterday" after midnight).
    for (std::size_t d = 0; d < m_days.size(); ++d) {
        const QString label = day_label(m_days[d].date, m_today, m_locale);
        if (label != m_days[d].label) {
            m_days[d].label = label;
            emit dataChanged(day_index(int(d)), day_index(int(d)));
        }
    }
    m_more = more;
}

void HistoryModel::append(std::vector<HistoryCommit> commits, bool more) {
    // Set before any rows are announced, so a view that calls canFetchMore in answer to the
    // insertion already gets the new value.
    m_more = more;
    add(std::move(commits), true);
}

// Adds commits after the loaded ones, telling the view day by day (unless a reset is under way).
void HistoryModel::add(std::vector<HistoryCommit> commits, bool notify) {
    std::vector<Item> items;
    items.reserve(commits.size());
    for (HistoryCommit& c : commits)
        items.push_back(make_item(std::move(c)));
    m_commits.reserve(m_commits.size() + items.size());
    std::size_t i = 0;
    while (i < items.size()) {
        std::size_t end = i + 1;
        // Finds the run of neighbouring commits that share a day. Only neighbours are compared, so
        // the input must arrive ordered by time; a day that came back later would get a second day
        // row.
        while (end < items.size() && items[end].day == items[i].day)
            ++end;
        const int count = int(end - i);
        // A page can break in the middle of a day, in which case its first run continues the last
        // loaded day instead of opening a new one.
        const bool same_day = !m_days.empty() && m_days.back().date == items[i].day;
        if (same_day) {
            const int d = int(m_days.size()) - 1;
            Day& day = m_days.back();
            // With 3 commits already in the day and 2 arriving, this announces rows 3 to 4 under
            // that day.
            if (notify)
                beginInsertRows(day_index(d), day.count, day.count + count - 1);
            for (; i < end; ++i) {
                items[i].day_index = d;
                items[i].row = day.count++;
                m_commits.push_back(std::move(items[i]));
            }
            if (notify)
                endInsertRows();
        } else {
            const int d = int(m_days.size());
            if (notify)
                beginInsertRows(QModelIndex(), d, d);
            // The day starts at the present end of m_commits, which keeps its commits at first to
            // first + count - 1. index() relies on that.
            Day day{items[i].day, day_label(items[i].day, m_today, m_locale), int(m_commits.size()), 0};
            for (; i < end; ++i) {
                items[i].day_index = d;
                items[i].row = day.count++;
                m_commits.push_back(std::move(items[i]));
            }
            // The day goes in with its commits already stored, so one announced top-level row
            // brings its children along and they need no signals of their own.
            m_days.push_back(std::move(day));
            if (notify)
                endInsertRows();
        }
    }
}

// The pointer leads into m_commits, so do not keep it across set_commits or append, which may move
// or replace the items. Day rows and indexes of other models give null.
const HistoryCommit* HistoryModel::commit(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this)
        return nullptr;
    const quintptr tag = tag_of(index);
    if (tag == kCommitTag || tag == kDetailTag)
        return &m_commits[std::size_t(number_of(index))].commit;
    return nullptr;
}

// Searches from the start and returns an invalid index when the id is not loaded.
QModelIndex HistoryModel::commit_index(const std::string& id) const {
    for (std::size_t i = 0; i < m_commits.size(); ++i)
        if (m_commits[i].commit.id == id)
            return createIndex(m_commits[i].row, 0, kCommitTag | (quintptr(i) << 31));
    return {};
}

QModelIndex HistoryModel::day_index(int day) const {
    if (day < 0 || day >= int(m_days.size()))
        return {};
    return createIndex(day, 0, kDayTag | (quintptr(day) << 31));
}

// Needs a valid index of this model: whatever is not tagged as a day or commit is looked up as a
// detail.
HistoryModel::Kind HistoryModel::kind(const QModelIndex& index) const {
    const quintptr tag = tag_of(index);
    if (tag == kDayTag)
        return Kind::Day;
    if (tag == kCommitTag)
        return Kind::Commit;
    return m_commits[std::size_t(number_of(index))].details[std::size_t(detail_of(index))].kind;
}

QModelIndex HistoryModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0)
        return {};
    if (!parent.isValid())
        return day_index(row);
    const quintptr tag = tag_of(parent);
    if (tag == kDayTag) {
        const Day& day = m_days[std::size_t(number_of(parent))];
        if (row >= day.count)
            return {};
        // The row counts within the day but the id holds the position in m_commits: row 2 of a day
        // whose first is 5 becomes commit 7.
        return createIndex(row, 0, kCommitTag | (quintptr(day.first + row) << 31));
    }
    if (tag == kCommitTag) {
        const int c = number_of(parent);
        if (row >= int(m_commits[std::size_t(c)].details.size()))
            return {};
        return createIndex(row, 0, kDetailTag | (quintptr(c) << 31) | quintptr(row));
    }
    return {};
}

QModelIndex HistoryModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    const quintptr tag = tag_of(child);
    if (tag == kCommitTag)
        return day_index(m_commits[std::size_t(number_of(child))].day_index);
    if (tag == kDetailTag) {
        const int c = number_of(child);
        // The parent's row is the commit's place within its day, not its position in m_commits;
        // index() must give the same index for the same commit.
        return createIndex(m_commits[std::size_t(c)].row, 0, kCommitTag | (quintptr(c) << 31));
    }
    return {};
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_days.size());
    // By Qt's convention only column 0 has children.
    if (parent.column() != 0)
        return 0;
    const quintptr tag = tag_of(parent);
    if (tag == kDayTag)
        return m_days[std::size_t(number_of(parent))].count;
    if (tag == kCommitTag)
        return int(m_commits[std::size_t(number_of(parent))].details.size());
    return 0;
}

int HistoryModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool HistoryModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QString HistoryModel::commit_detail(const Item& item) const {
    QStringList parts{commit_type_label(item.commit.commit_type)};
    // A missing or empty domain is left out altogether, so no doubled separator appears.
    if (item.commit.domain && !item.commit.domain->empty())
        parts << domain_label(*item.commit.domain);
    parts << publication_label(item.commit);
    return parts.join(QStringLiteral(" · "));
}

QString HistoryModel::commit_spoken(const Item& item) const {
    QStringList parts{QString::fromStdString(item.commit.summary),
                      commit_type_label(item.commit.commit_type)};
    if (item.commit.domain && !item.commit.domain->empty())
        parts << domain_label(*item.commit.domain);
    parts << publication_label(item.commit);
    return parts.join(QStringLiteral(", "));
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return {};
    const quintptr tag = tag_of(index);
    if (tag == kDayTag) {
        const Day& day = m_days[std::size_t(number_of(index))];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return day.label;
        case KindRole:
            return int(Kind::Day);
        default:
            return {};
        }
    }
    // Days have returned by now, so the number is a position in m_commits for both remaining tags.
    const Item& item = m_commits[std::size_t(number_of(index))];
    if (tag == kCommitTag) {
        switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(item.commit.summary);
        case Qt::AccessibleTextRole:
            return commit_spoken(item);
        case Qt::AccessibleDescriptionRole:
            return item.time.isEmpty() ? QString()
                                       : ui_text(history_texts_of_model::kCommittedAt).arg(item.time);
        case Qt::ToolTipRole:
            return QString::fromStdString(item.commit.summary);
        case KindRole:
            return int(Kind::Commit);
        case IdRole:
            return QString::fromStdString(item.commit.id);
        case DetailRole:
            return commit_detail(item);
        case PublishedRole:
            return item.commit.status == "synced";
        case FailedRole:
            return publication_failed(item.commit);
        case TimeRole:
            return item.time;
        default:
            return {};
        }
    }
    const Detail& d = item.details[std::size_t(detail_of(index))];
    switch (role) {
    case Qt::DisplayRole:
        return d.text;
    case Qt::AccessibleTextRole:
        return d.spoken;
    case Qt::ToolTipRole:
        // Shows where the row leads: the address first, then the stored file's path, and the plain
        // text when it has neither.
        return d.url.isEmpty() ? (d.file_path.isEmpty() ? d.text : d.file_path) : d.url;
    case KindRole:
        return int(d.kind);
    case IdRole:
        return QString::fromStdString(item.commit.id);
    case LinkUrlRole:
        return d.url.isEmpty() ? QVariant() : QVariant(d.url);
    case LinkKindRole:
        return d.link_kind ? QVariant(int(*d.link_kind)) : QVariant();
    case FilePathRole:
        return d.file_path.isEmpty() ? QVariant() : QVariant(d.file_path);
    default:
        return {};
    }
}

Qt::ItemFlags HistoryModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Days work as headings: enabled, but not selectable.
    if (tag_of(index) == kDayTag)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool HistoryModel::canFetchMore(const QModelIndex& parent) const {
    // Only the root grows; days and commits never ask for more themselves.
    return !parent.isValid() && m_loaded && m_more && !m_fetching;
}

void HistoryModel::fetchMore(const QModelIndex& parent) {
    // Nothing is loaded here and m_fetching is not touched, so the signal can come again until
    // set_fetching(true) is called or m_more turns false.
    if (canFetchMore(parent))
        emit more_wanted();
}

} // namespace wisp::client
