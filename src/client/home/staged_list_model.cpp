/*
 * Presents the staged entries as a flat table with a tick box, the entry and its actions. Rows are
 * pointers into the JSON list held in m_list, so the texts are not copied and the list must live
 * as long as the rows do. set_list compares the old and new ids, applies the difference as
 * removals, moves and insertions, and then points the rows at the new list. Which entries are
 * ticked is kept in ComposerState: changes are passed to it, and its changed signal comes back
 * through selection_changed to update the view.
 */
#include "client/home/staged_list_model.h"
#include "client/texts.h"

#include "client/cache/list_diff.h"
#include "client/composer/composer_state.h"
#include "client/time/compact_time.h"
#include "client/time/relative_time.h"

#include <string_view>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unordered_set>

namespace wisp::client {

namespace {

// Row count from which set_list calls malloc_trim; shorter lists are spared the cost of walking
// the heap.
constexpr std::size_t kReturnMemoryFrom = 10000;

// The entry's text under `key`, as a view of the list's own text; empty when absent or null.
std::string_view text_at(const Json& item, const char* key) {
    const auto it = item.find(key);
    if (it == item.end() || !it->is_string())
        return {};
    // get_ref gives the stored string itself rather than a copy, so the view is good only while
    // the list that owns the item is alive.
    return it->get_ref<const std::string&>();
}

QString qt_text_at(const Json& item, const char* key) {
    const std::string_view text = text_at(item, key);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Tells an absent or null value from an empty string, which text_at cannot.
bool has_text_at(const Json& item, const char* key) {
    const auto it = item.find(key);
    return it != item.end() && it->is_string();
}

} // namespace

StagedListModel::StagedListModel(QObject* parent) : QAbstractTableModel(parent) {}

void StagedListModel::set_selection(ComposerState* state) {
    // Drops the old state's connections first, so that it can no longer trigger updates here.
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state) {
        connect(m_state, &ComposerState::changed, this, &StagedListModel::selection_changed);
        // Before the first set_list the rows say nothing about what is staged, so the state is not
        // given an empty list in their place.
        if (m_loaded) {
            std::vector<std::string> ids;
            ids.reserve(m_rows.size());
            for (int row = 0; row < rowCount(); ++row)
                ids.push_back(std::string(id_of(row)));
            m_state->set_listed(ids);
        }
    }
    selection_changed();
}

// Converts the entries to JSON so that they take the same path as a cached list, with the same
// filtering and row signals.
void StagedListModel::set_entries(const std::vector<LocalEntry>& entries, const QDateTime& now) {
    Json list = Json::array();
    for (const LocalEntry& entry : entries)
        list.push_back(Json(entry));
    set_list(CachedJson(std::move(list)), now);
}

// Reads a fresh copy on each call. The row must exist; set_list has already dropped items that do
// not read as LocalEntry.
LocalEntry StagedListModel::entry(int row) const {
    auto read = read_record<LocalEntry>(*m_rows[std::size_t(row)].item);
    return read ? std::move(read).value() : LocalEntry{};
}

std::string_view StagedListModel::id_of(int row) const {
    return text_at(*m_rows[std::size_t(row)].item, keys::kClientLogId);
}

void StagedListModel::set_list(CachedJson list, const QDateTime& now) {
    // Ids are compared as views of the texts the lists hold: a refresh of a long list copies none.
    std::vector<Row> incoming;
    if (list && list->is_array()) {
        incoming.reserve(list->size());
        std::unordered_set<std::string_view> seen;
        seen.reserve(list->size());
        for (const Json& item : *list) {
            if (!read_record<LocalEntry>(item))
                continue;
            // The first item with a given id wins: ids a, b, a give the rows a and b.
            if (seen.insert(text_at(item, keys::kClientLogId)).second)
                incoming.push_back(Row{&item});
        }
    }
    std::vector<std::string_view> before;
    before.reserve(m_rows.size());
    for (int row = 0; row < rowCount(); ++row)
        before.push_back(id_of(row));
    std::vector<std::string_view> after;
    after.reserve(incoming.size());
    for (const Row& row : incoming)
        after.push_back(text_at(*row.item, keys::kClientLogId));

    const ListDiff diff = diff_lists(before, after);
    m_now = now;
    m_loaded = true;
    // The selection learns of new ids first, so that rows arrive already included.
    m_all_included.reset();
    // Only after the diff, since this moves `after` away. The ids are views into the new list, so
    // the list is handed over along with them.
    if (m_state)
        m_state->set_listed(std::move(after), list.shared());

    // Each range is erased from the rows as the earlier ones left them, so the order given by
    // diff_lists must be kept.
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
        // reorder names, for each new position, the old row that goes there. With {2, 0, 1}, old
        // row 2 comes first and goes_to becomes {1, 2, 0}, so a persistent index on row 0 moves to
        // row 1.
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
        // Keeps the view's selection and current row on the same entries after the move.
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    m_rows.reserve(incoming.size());
    std::vector<bool> inserted(incoming.size(), false);
    for (const ListDiff::Range& range : diff.insertions) {
        beginInsertRows({}, range.first, range.first + range.count - 1);
        for (int i = range.first; i < range.first + range.count; ++i) {
            // The position in the new list is also the row to insert at, which holds only if the
            // rows before it are already in place. With b kept and a, b, c incoming, a goes in at
            // 0 and then c at 2.
            m_rows.insert(m_rows.begin() + i, std::move(incoming[std::size_t(i)]));
            inserted[std::size_t(i)] = true;
        }
        endInsertRows();
    }

    // Every row now reads the new list; a row whose entry changed finds its link again.
    std::unordered_map<const Json*, std::optional<RecognisedLink>> links;
    // Rows and incoming now have the same ids in the same order, so position i means the same
    // entry in both. Inserted rows already point into the new list and are skipped.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (inserted[i])
            continue;
        // Compares the contents, not the addresses. The recognised link is keyed by the item's
        // address, so for an unchanged entry it is filed again under the new one.
        if (*m_rows[i].item == *incoming[i].item) {
            if (auto known = m_links.find(m_rows[i].item); known != m_links.end())
                links.emplace(incoming[i].item, std::move(known->second));
        }
        m_rows[i] = incoming[i];
    }
    m_links = std::move(links);
    // Replaced only now: the loop above still read the old items through m_rows.
    m_list = std::move(list);
    // Ages move with `now`, so every row may read differently: one signal for the whole table.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    // The entry column's heading shows the row count and the first column's the select-all state,
    // so both are announced.
    emit headerDataChanged(Qt::Horizontal, IncludeColumn, EntryColumn);
#ifdef __GLIBC__
    // A long list read again leaves the old one's pages (its JSON, its rows) in the allocator's
    // free lists, where they would stay part of the app's memory: hand them back.
    if (m_rows.size() >= kReturnMemoryFrom)
        malloc_trim(0);
#endif
}

int StagedListModel::row_of(const std::string& id) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (id_of(int(i)) == id)
            return int(i);
    return -1;
}

std::optional<RecognisedLink> StagedListModel::link(int row) const {
    const Json* item = m_rows[std::size_t(row)].item;
    auto known = m_links.find(item);
    // Recognised on first request and then remembered, including the answer that there is no link,
    // so find_link is not run at every repaint. Only the entry's link field is searched, not its
    // text.
    if (known == m_links.end()) {
        std::optional<RecognisedLink> link;
        if (has_text_at(*item, "githubPrUrl"))
            link = find_link(qt_text_at(*item, "githubPrUrl"));
        known = m_links.emplace(item, std::move(link)).first;
    }
    return known->second;
}

bool StagedListModel::is_included(int row) const {
    return m_state && m_state->is_selected(id_of(row));
}

// Emits nothing itself; the view is updated when the state's changed signal reaches
// selection_changed.
void StagedListModel::set_included(int row, bool included) {
    if (m_state && row >= 0 && row < rowCount())
        m_state->set_selected(std::string(id_of(row)), included);
}

void StagedListModel::set_all_included(bool included) {
    if (m_state)
        m_state->select_all(included);
}

Qt::CheckState StagedListModel::all_included() const {
    // Counted once and kept until set_list or selection_changed clears it, as the header may ask
    // often.
    if (!m_all_included) {
        std::size_t count = 0;
        if (m_state) {
            for (int row = 0; row < rowCount(); ++row)
                count += m_state->is_selected(id_of(row)) ? 1 : 0;
        }
        // Zero is tested first, so an empty table shows an unticked box although 0 also equals its
        // row count. With 3 rows, 1 selected gives the partial state and 3 the ticked one.
        m_all_included = count == 0               ? Qt::Unchecked
                         : count == m_rows.size() ? Qt::Checked
                                                  : Qt::PartiallyChecked;
    }
    return *m_all_included;
}

void StagedListModel::selection_changed() {
    m_all_included.reset();
    // The signal does not say which entries changed, so the whole tick column is announced,
    // limited to the check state.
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
    // Rejects indexes out of range, from another model or with a parent, so the row can be used
    // below without further tests.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    const Json& e = *m_rows[std::size_t(row)].item;
    // These roles answer the same in every column; what depends on the column follows in the
    // second switch.
    switch (role) {
    case IdRole:
        return qt_text_at(e, keys::kClientLogId);
    case RawTextRole:
        return qt_text_at(e, keys::kRawText);
    case CreatedAtRole:
        return qt_text_at(e, "createdAt");
    case AgeRole:
        return compact_relative_time(qt_text_at(e, "createdAt"), m_now);
    case AgeTitleRole:
        return long_relative_time(qt_text_at(e, "createdAt"), m_now);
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
            return ui_text(staged_texts::kInclude).arg(qt_text_at(e, keys::kRawText));
        break;
    case EntryColumn:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return qt_text_at(e, keys::kRawText);
        if (role == Qt::AccessibleDescriptionRole)
            return long_relative_time(qt_text_at(e, "createdAt"), m_now);
        break;
    case ActionsColumn:
        if (role == Qt::AccessibleTextRole)
            return ui_text(staged_texts::kEditRemove).arg(qt_text_at(e, keys::kRawText));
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
    // Only a full tick includes the entry; a partial state counts as unticked.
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
        // The count is of rows shown, whether or not they are ticked.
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
    // Only this column can be ticked, matching setData, which refuses the others.
    if (index.column() == IncludeColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace wisp::client
