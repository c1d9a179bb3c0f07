#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

namespace wisp::views {

class IconButton;
class StagedList;

// The real controls of one row (link, Edit, Remove) laid over the painted row, for the row under
// the pointer or the row with keyboard focus. Other rows are only painted.
class RowControls : public QObject {
    Q_OBJECT
public:
    RowControls(StagedList& list, bool focusable);

    // Follows the row of `index` (invalid: none), through refreshes.
    void attach(const QModelIndex& index);
    int row() const;
    bool attached() const { return m_row.isValid(); }
    // Puts the buttons over their row's cells again (after scrolling, layout or a new link).
    void reposition();
    // Resting opacity unless hovered or holding keyboard focus.
    void set_hovered(bool hovered);
    bool contains_focus() const;

    IconButton* link_button() const { return m_link; }
    IconButton* edit_button() const { return m_edit; }
    IconButton* remove_button() const { return m_remove; }

signals:
    void edit(int row);
    void remove(int row);
    void open(int row);

private:
    void update_dimmed();
    void hide_all();

    StagedList& m_list;
    QPersistentModelIndex m_row;
    IconButton* m_link = nullptr;
    IconButton* m_edit = nullptr;
    IconButton* m_remove = nullptr;
    bool m_hovered = false;
};

} // namespace wisp::views
