#pragma once

#include <QItemSelection>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include "views/widgets/row_table_accessibility.h"

#include <optional>
#include <string>

namespace wisp::client {
class StagedListModel;
}

namespace wisp::views {

class DelayedTip;
class InlineEditor;
class RowControls;
class StagedHeader;
class WindowContext;

// The staged list: a table whose rows are painted by a delegate. Real controls exist only for the
// row under the pointer, the row with keyboard focus and the row being edited (at most one); every
// row's controls are on the accessibility bus as push buttons of their cells all the same.
class StagedList : public QTableView, public RowTableControls {
    Q_OBJECT
public:
    StagedList(client::StagedListModel& model, WindowContext& context, QWidget* parent = nullptr);
    ~StagedList() override;

    client::StagedListModel& staged_model() const { return m_model; }

    // Opens the inline editor on a row, closing any other without saving.
    void open_editor(int row);
    void close_editor();
    InlineEditor* editor() const;
    std::optional<std::string> editing_id() const;
    bool is_editing(int row) const;
    // Saves what the editor holds, as Enter does.
    void save_editor();
    // Removes the entry of a row at once. When the keyboard was on the list, it goes to the row
    // that takes the removed one's place.
    void remove_row(int row);
    // A removal failed: the keyboard stays where it is.
    void keep_focus_after_removal();
    // Puts the keyboard on a row without changing what is included.
    void move_focus_to(int row);
    // Opens a row's link in the browser.
    void open_link(int row);

    // RowTableControls: "Open <label>" in the entry cell, Edit and Remove in the actions cell.
    int control_count(const QModelIndex& cell) const override;
    QString control_name(const QModelIndex& cell, int control) const override;
    QRect control_rect(const QModelIndex& cell, int control) const override;
    void press_control(const QModelIndex& cell, int control) override;
    QWidget* control_widget(const QModelIndex& cell, int control) const override;
    QWidget* cell_widget(const QModelIndex& cell) const override;
    QWidget* header_widget(int column) const override;
    QModelIndex cell_of(const QWidget* widget) const override;

    int hovered_row() const { return m_hovered; }
    // Whether real controls stand over that row (the delegate leaves their place empty).
    bool has_controls(int row) const;
    RowControls* focus_controls() const { return m_focus_controls; }
    RowControls* hover_controls() const { return m_hover_controls; }
    StagedHeader* header() const { return m_header; }

signals:
    // After a save or a removal has ended (ok or not); tests wait for these.
    void edit_finished(bool ok);
    void removal_finished(bool ok);

protected:
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void set_hovered(int row);
    void update_hover_from_cursor();
    void place_controls();
    void arm_tip(const QPoint& position);
    void rows_removed();
    // The view's row selection mirrors the include state.
    void select_included();
    void include_selected(const QItemSelection& selected, const QItemSelection& deselected);
    void update_row(int row);
    void announce_current_later();
    // The real controls standing over a row, if any.
    RowControls* controls_on(int row) const;

    client::StagedListModel& m_model;
    WindowContext& m_context;
    StagedHeader* m_header = nullptr;
    RowControls* m_hover_controls = nullptr;
    RowControls* m_focus_controls = nullptr;
    DelayedTip* m_tip = nullptr;
    int m_hovered = -1;
    QPersistentModelIndex m_editing;
    QPointer<InlineEditor> m_editor;
    QPointer<QWidget> m_editor_opener;
    bool m_syncing = false;
    bool m_refocus_after_removal = false;
};

} // namespace wisp::views
