#pragma once

#include "client/cache/data_cache.h"
#include "client/composer/composer_state.h"
#include "client/core_api.h"
#include "client/proofs/links.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QPointer>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wisp::client {

// The staged entries as a table: the include checkbox, the entry (text, link, age) and its actions.
// A new list is applied as differences (removed, moved and inserted rows, changed rows), never as
// a reset, so views keep their scroll position, focus and open editors. The include state lives in
// the composer state, which commits take it from.
class StagedListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { IncludeColumn, EntryColumn, ActionsColumn, ColumnCount };
    enum Role {
        IdRole = Qt::UserRole + 1,
        RawTextRole,
        LinkUrlRole,   // the recognised link's url, when the entry's link is usable
        LinkLabelRole, // its label
        LinkKindRole,  // LinkKind as int
        AgeRole,       // compact age: "now", "5m", "3h", "2d"
        AgeTitleRole,  // long age: "5 minutes ago", "yesterday"
        CreatedAtRole,
    };

    explicit StagedListModel(QObject* parent = nullptr);

    // The selection read and changed through the include column; none: nothing is included.
    void set_selection(ComposerState* state);
    ComposerState* selection() const { return m_state; }

    // Takes a new list (in the order given; later duplicates of an id and items that are no
    // LocalEntry record are dropped) and tells the selection which ids are listed. Ages are
    // computed against `now`. The rows read the list where it is held (the data cache's answer,
    // shared): the model keeps no copy of its own.
    void set_list(CachedJson list, const QDateTime& now);
    void set_entries(const std::vector<LocalEntry>& entries, const QDateTime& now);
    bool loaded() const { return m_loaded; }

    LocalEntry entry(int row) const;
    // The row of an id, or -1.
    int row_of(const std::string& id) const;
    std::optional<RecognisedLink> link(int row) const;
    bool is_included(int row) const;
    void set_included(int row, bool included);
    // Includes every listed entry, or none.
    void set_all_included(bool included);
    // Checked, unchecked, or partly when some are.
    Qt::CheckState all_included() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        const Json* item = nullptr; // a LocalEntry record in m_list
    };

    void selection_changed();
    std::string_view id_of(int row) const;

    CachedJson m_list;
    std::vector<Row> m_rows;
    // The links of the rows asked for so far (those shown), by their record: a long list keeps
    // nothing for the rows nobody has looked at.
    mutable std::unordered_map<const Json*, std::optional<RecognisedLink>> m_links;
    QPointer<ComposerState> m_state;
    QDateTime m_now;
    bool m_loaded = false;
    mutable std::optional<Qt::CheckState> m_all_included;
};

} // namespace wisp::client
