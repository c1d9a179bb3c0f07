#include "client/home/staged_list_model.h"
#include "client/texts.h"

#include "client/cache/list_diff.h"
#include "client/composer/composer_state.h"
#include "client/time/compact_time.h"
#include "client/time/relative_time.h"

#include <unordered_set>

namespace wisp::client {

namespace {

bool same_content(const LocalEntry& a, const LocalEntry& b) {
    return a.raw_text == b.raw_text && a.github_pr_url == b.github_pr_url && a.created_at == b.created_at &&
           a.source == b.source && a.synced == b.synced;
}

} // namespace

StagedListModel::StagedListModel(QObject* parent) : QAbstractTableModel(parent) {}

void StagedListModel::set_selection(ComposerState* state) {
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state) {
        connect(m_state, &ComposerState::changed, this, &StagedListModel::selection_changed);
        if (m_loaded) {
            std::vector<std::string> ids;
            ids.reserve(m_rows.size());
            for (const Row& row : m_rows)
                ids.push_back(row.entry.client_log_id);
            m_state->set_listed(ids);
        }
    }
    selection_changed();
}

void StagedListModel::set_entries(std::vector<LocalEntry> entries, const QDateTime& now) {
    std::vector<Row> incoming;
    incoming.reserve(entries.size());
    std::unordered_set<std::string> seen;
    seen.reserve(entries.size());
    for (LocalEntry& entry : entries) {
        if (seen.insert(entry.client_log_id).second)
            incoming.push_back(Row{std::move(entry), false, std::nullopt});
    }
    std::vector<std::string> before;
    before.reserve(m_rows.size());
    for (const Row& row : m_rows)
        before.push_back(row.entry.client_log_id);
    std::vector<std::string> after;
    after.reserve(incoming.size());
    for (const Row& row : incoming)
        after.push_back(row.entry.client_log_id);

    const ListDiff diff = diff_lists(before, after);
    m_now = now;
    m_loaded = true;
    // The selection learns of new ids first, so that rows arrive already included.
    m_all_included.reset();
    if (m_state)
        m_state->set_listed(after);

    for (const ListDiff::Range& range : diff.removals) {
        beginRemoveRows({}, range.first, range.first + range.count - 1);
        m_rows.erase(m_rows.begin() + range.first, m_rows.begin() + range.first + range.count);
        endRemoveRows();
    }

    if (!diff.reorder.empty()) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<Row> moved;
        moved.reserve(m_rows.size());
        std::vector<int> goes_to(m_rows.size());
        for (std::size_t position = 0; position < diff.reorder.size(); ++position) {
            const auto from = std::size_t(diff.reorder[position]);
            moved.push_back(std::move(m_rows[from]));
            goes_to[from] = int(position);
        }
        m_rows = std::move(moved);
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from)
            to.append(this->index(goes_to[std::size_t(index.row())], index.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    std::vector<bool> inserted(incoming.size(), false);
    for (const ListDiff::Range& range : diff.insertions) {
        beginInsertRows({}, range.first, range.first + range.count - 1);
        for (int i = range.first; i < range.first + range.count; ++i) {
            m_rows.insert(m_rows.begin() + i, std::move(incoming[std::size_t(i)]));
            inserted[std::size_t(i)] = true;
        }
        endInsertRows();
    }

    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (inserted[i] || same_content(m_rows[i].entry, incoming[i].entry))
            continue;
        m_rows[i] = std::move(incoming[i]);
    }
    // Ages move with `now`, so every row may read differently: one signal for the whole table.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit headerDataChanged(Qt::Horizontal, IncludeColumn, EntryColumn);
}

int StagedListModel::row_of(const std::string& id) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].entry.client_log_id == id)
            return int(i);
    return -1;
}

std::optional<RecognisedLink> StagedListModel::link(int row) const {
    const Row& r = m_rows[std::size_t(row)];
    if (!r.link_known) {
        r.link_known = true;
        if (r.entry.github_pr_url)
            r.link = find_link(QString::fromStdString(*r.entry.github_pr_url));
    }
    return r.link;
}

bool StagedListModel::is_included(int row) const {
    return m_state && m_state->is_selected(m_rows[std::size_t(row)].entry.client_log_id);
}

void StagedListModel::set_included(int row, bool included) {
    if (m_state && row >= 0 && row < rowCount())
        m_state->set_selected(m_rows[std::size_t(row)].entry.client_log_id, included);
}

void StagedListModel::set_all_included(bool included) {
    if (m_state)
        m_state->select_all(included);
}

Qt::CheckState StagedListModel::all_included() const {
    if (!m_all_included) {
        std::size_t count = 0;
        if (m_state) {
            for (const Row& row : m_rows)
                count += m_state->is_selected(row.entry.client_log_id) ? 1 : 0;
        }
        m_all_included = count == 0               ? Qt::Unchecked
                         : count == m_rows.size() ? Qt::Checked
                                                  : Qt::PartiallyChecked;
    }
    return *m_all_included;
}

void StagedListModel::selection_changed() {
    m_all_included.reset();
    if (!m_rows.empty())
        emit dataChanged(index(0, IncludeColumn), index(rowCount() - 1, IncludeColumn), {Qt::CheckStateRole});
    emit headerDataChanged(Qt::Horizontal, IncludeColumn, IncludeColumn);
}

int StagedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StagedListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StagedListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const LocalEntry& e = m_rows[std::size_t(row)].entry;
    switch (role) {
    case IdRole:
        return QString::fromStdString(e.client_log_id);
    case RawTextRole:
        return QString::fromStdString(e.raw_text);
    case CreatedAtRole:
        return QString::fromStdString(e.created_at);
    case AgeRole:
        return compact_relative_time(QString::fromStdString(e.created_at), m_now);
    case AgeTitleRole:
        return long_relative_time(QString::fromStdString(e.created_at), m_now);
    case LinkUrlRole:
    case LinkLabelRole:
    case LinkKindRole: {
        const auto found = link(row);
        if (!found)
            return {};
        if (role == LinkUrlRole)
            return found->url;
        if (role == LinkLabelRole)
            return found->label;
        return int(found->kind);
    }
    default:
        break;
    }
    switch (index.column()) {
    case IncludeColumn:
        if (role == Qt::CheckStateRole)
            return is_included(row) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return ui_text(staged_texts::kInclude).arg(QString::fromStdString(e.raw_text));
        break;
    case EntryColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return QString::fromStdString(e.raw_text);
        if (role == Qt::AccessibleDescriptionRole)
            return long_relative_time(QString::fromStdString(e.created_at), m_now);
        break;
    case ActionsColumn:
        if (role == Qt::AccessibleTextRole)
            return ui_text(staged_texts::kEditRemove).arg(QString::fromStdString(e.raw_text));
        break;
    default:
        break;
    }
    return {};
}

bool StagedListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        index.column() != IncludeColumn || role != Qt::CheckStateRole || !m_state)
        return false;
    set_included(index.row(), static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked);
    return true;
}

QVariant StagedListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    switch (section) {
    case IncludeColumn:
        if (role == Qt::AccessibleTextRole)
            return ui_text(staged_texts::kSelectAll);
        if (role == Qt::CheckStateRole)
            return all_included();
        break;
    case EntryColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return ui_text(staged_texts::kStagedCount).arg(rowCount());
        break;
    case ActionsColumn:
        // Named for screen readers only.
        if (role == Qt::AccessibleTextRole)
            return ui_text(staged_texts::kActions);
        break;
    default:
        break;
    }
    return {};
}

Qt::ItemFlags StagedListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == IncludeColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace wisp::client
