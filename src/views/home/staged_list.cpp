#include "views/home/staged_list.h"

#include "client/composer/composer_actions.h"
#include "client/home/staged_edit.h"
#include "client/home/staged_list_model.h"
#include "platform/url_opener.h"
#include "views/home/delayed_tip.h"
#include "views/home/inline_editor.h"
#include "views/home/row_controls.h"
#include "views/home/staged_delegate.h"
#include "views/home/staged_header.h"
#include "views/home/texts.h"
#include "views/widgets/icon_button.h"
#include "views/widgets/row_paint.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>

#include <QCoro/QCoroTask>

namespace wisp::views {

using client::StagedListModel;
namespace row = staged_row;

namespace {

client::ComposerRoads roads_of(WindowContext& context) {
    return {context.core(), context.cache(), context.bus(), context.label()};
}

QCoro::Task<> run_save(QPointer<StagedList> list, QPointer<InlineEditor> editor, client::ComposerRoads roads,
                       std::string id, client::EditRequest request) {
    const client::ActionOutcome outcome =
        co_await client::save_edit(roads, std::move(id), std::move(request));
    if (!list)
        co_return;
    if (editor)
        editor->set_saving(false);
    if (outcome.ok) {
        if (editor && list->editor() == editor)
            list->close_editor();
    } else {
        show_toast(list, ToastKind::Danger, ui_text(client::staged_texts::kSaveFailed), outcome.message);
    }
    emit list->edit_finished(outcome.ok);
}

QCoro::Task<> run_remove(QPointer<StagedList> list, client::ComposerRoads roads, std::string id) {
    const client::ActionOutcome outcome = co_await client::remove_entry(roads, std::move(id));
    if (!list)
        co_return;
    if (!outcome.ok) {
        list->keep_focus_after_removal();
        show_toast(list, ToastKind::Danger, ui_text(client::staged_texts::kRemoveFailed), outcome.message);
    }
    emit list->removal_finished(outcome.ok);
}

} // namespace

StagedList::StagedList(StagedListModel& model, WindowContext& context, QWidget* parent)
    : QTableView(parent), m_model(model), m_context(context) {
    setAccessibleName(ui_text(home_texts::kStagedSteps));
    setProperty("variant", QStringLiteral("secondary"));
    setFrameShape(QFrame::NoFrame);
    setModel(&model);
    setItemDelegate(new StagedDelegate(*this));
    m_header = new StagedHeader(model, this);
    setHorizontalHeader(m_header);
    m_header->setSectionResizeMode(StagedListModel::IncludeColumn, QHeaderView::Fixed);
    m_header->setSectionResizeMode(StagedListModel::EntryColumn, QHeaderView::Stretch);
    m_header->setSectionResizeMode(StagedListModel::ActionsColumn, QHeaderView::Fixed);
    m_header->resizeSection(StagedListModel::IncludeColumn, row::kIncludeWidth);
    m_header->resizeSection(StagedListModel::ActionsColumn, row::kActionsWidth);
    m_header->setMinimumSectionSize(row::kIncludeWidth);
    // Fixed row heights: nothing is measured per row, whatever the length of the list.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(row::kRowHeight);
    verticalHeader()->setDefaultSectionSize(row::kRowHeight);
    setMinimumWidth(row::kIncludeWidth + row::kEntryMinWidth + row::kActionsWidth);

    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The rows' selection is the include state, kept in step both ways: a press on a row, Space,
    // Ctrl+A and a screen reader's select all include and leave out entries as the boxes do.
    setSelectionMode(QAbstractItemView::MultiSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Most rows are included, so a selection band would mark nearly every row and read as
    // "selected": the box carries the state, and the delegate paints hover and focus alone.
    setProperty("paintedRows", true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);

    m_tip = new DelayedTip(this);
    m_hover_controls = new RowControls(*this, false);
    m_focus_controls = new RowControls(*this, true);
    for (RowControls* controls : {m_hover_controls, m_focus_controls}) {
        connect(controls, &RowControls::edit, this, &StagedList::open_editor);
        connect(controls, &RowControls::remove, this, &StagedList::remove_row);
        connect(controls, &RowControls::open, this, &StagedList::open_link);
    }
    row_table_accessibility::install();
    row_table_accessibility::mark_row_widget(m_header->include_all());
    // The select-all box, the list, then the focused row's controls.
    setTabOrder(m_header->include_all(), this);
    setTabOrder(this, m_focus_controls->link_button());
    setTabOrder(m_focus_controls->link_button(), m_focus_controls->edit_button());
    setTabOrder(m_focus_controls->edit_button(), m_focus_controls->remove_button());

    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { rows_removed(); });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top_left, const QModelIndex&, const QList<int>& roles) {
                if (top_left.column() == StagedListModel::IncludeColumn &&
                    (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
                    select_included();
                place_controls();
            });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &StagedList::include_selected);
}

StagedList::~StagedList() = default;

InlineEditor* StagedList::editor() const {
    return m_editor;
}

// Both members are tested because they can part for a moment: removing the edited row invalidates
// the index before rows_removed() lets go of the editor.
std::optional<std::string> StagedList::editing_id() const {
    if (!m_editing.isValid() || !m_editor)
        return std::nullopt;
    return m_editor->client_log_id().toStdString();
}

bool StagedList::is_editing(int row) const {
    return m_editing.isValid() && m_editor && m_editing.row() == row;
}

void StagedList::open_editor(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    // Where the keyboard goes back to when the editor closes: the Edit button it was opened with,
    // or the list (F2).
    QWidget* opener = QApplication::focusWidget();
    close_editor();
    m_editor_opener = opener && (opener == this || isAncestorOf(opener)) ? opener : nullptr;
    const client::LocalEntry& entry = m_model.entry(row);
    auto* editor =
        new InlineEditor(QString::fromStdString(entry.client_log_id), client::editor_start_text(entry));
    connect(editor, &InlineEditor::save_requested, this, &StagedList::save_editor);
    connect(editor, &InlineEditor::cancel_requested, this, &StagedList::close_editor);
    m_editing = m_model.index(row, StagedListModel::EntryColumn);
    m_editor = editor;
    // The row's tip would cover the text being edited.
    m_tip->disarm();
    QToolTip::hideText();
    setIndexWidget(m_editing, editor);
    move_focus_to(row);
    row_table_accessibility::mark_row_widget(editor);
    editor->field()->selectAll();
    editor->setFocus(Qt::OtherFocusReason);
    update_row(row);
    place_controls();
}

void StagedList::close_editor() {
    const bool had_focus = m_editor && m_editor->isAncestorOf(QApplication::focusWidget());
    const int row = m_editing.isValid() ? m_editing.row() : -1;
    if (m_editing.isValid())
        setIndexWidget(m_editing, nullptr);
    if (m_editor) {
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = nullptr;
    m_editing = QPersistentModelIndex();
    if (row >= 0) {
        update_row(row);
        place_controls();
    }
    if (had_focus) {
        // Back to the control that opened it, now standing for the same row again, so that a
        // screen reader is told where the keyboard is (the list alone is read without its row).
        QWidget* opener = m_editor_opener;
        m_editor_opener = nullptr;
        if (opener && opener != this && opener->isVisible())
            opener->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
}

// The saving() test drops a second request while the first is still running, so one edit is not
// sent twice.
void StagedList::save_editor() {
    if (!m_editor || m_editor->saving())
        return;
    // An empty result ends the edit as a success without a save, and edit_finished is still
    // emitted so that listeners see an end.
    auto request = client::edit_request(m_editor->start_text(), m_editor->text());
    if (!request) {
        close_editor();
        emit edit_finished(true);
        return;
    }
    m_editor->set_saving(true);
    // The returned task is not awaited; QCoro starts it at once and lets it run on after the task
    // object is gone.
    run_save(this, m_editor, roads_of(m_context), m_editor->client_log_id().toStdString(),
             std::move(*request));
}

void StagedList::remove_row(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    // The keyboard on the removed row's Remove button would stay on the very same button, now the
    // next row's: no focus change to tell, and the next Space would remove that row too.
    QWidget* focused = QApplication::focusWidget();
    m_refocus_after_removal = focused && (focused == this || isAncestorOf(focused));
    run_remove(this, roads_of(m_context), m_model.entry(row).client_log_id);
}

void StagedList::move_focus_to(int row) {
    // Only the keyboard's place: a plain current change would toggle the row's selection.
    selectionModel()->setCurrentIndex(m_model.index(row, StagedListModel::EntryColumn),
                                      QItemSelectionModel::NoUpdate);
}

void StagedList::open_link(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    // A row without a link gives an invalid value here, and the call then does nothing.
    const QVariant url = m_model.index(row, StagedListModel::EntryColumn).data(StagedListModel::LinkUrlRole);
    if (url.isValid())
        (void)url_opener::open(url.toString());
}

RowControls* StagedList::controls_on(int row) const {
    for (RowControls* controls : {m_focus_controls, m_hover_controls})
        if (controls && controls->attached() && controls->row() == row)
            return controls;
    return nullptr;
}

void StagedList::keep_focus_after_removal() {
    m_refocus_after_removal = false;
}

// Counts do not depend on hover or focus: a row with a link offers 1 + 2 controls even when they
// are only painted. While the row is edited its link is not counted, as the editor takes that
// cell.
int StagedList::control_count(const QModelIndex& cell) const {
    switch (cell.column()) {
    case StagedListModel::EntryColumn:
        return !is_editing(cell.row()) && cell.data(StagedListModel::LinkUrlRole).isValid() ? 1 : 0;
    case StagedListModel::ActionsColumn:
        return 2;
    default:
        return 0;
    }
}

QString StagedList::control_name(const QModelIndex& cell, int control) const {
    if (cell.column() == StagedListModel::EntryColumn)
        return ui_text(home_texts::kOpenLink).arg(cell.data(StagedListModel::LinkLabelRole).toString());
    return ui_text(control == 0 ? home_texts::kEditNamed : home_texts::kRemoveNamed)
        .arg(cell.data(StagedListModel::RawTextRole).toString());
}

QRect StagedList::control_rect(const QModelIndex& cell, int control) const {
    const QRect rect = visualRect(cell);
    if (cell.column() == StagedListModel::EntryColumn)
        return row::entry_cell(rect, true, layoutDirection()).link;
    const auto actions = row::actions_cell(rect, layoutDirection());
    return control == 0 ? actions.edit : actions.remove;
}

// Calls the row functions directly instead of clicking a button, so it also works for rows that
// have no real controls.
void StagedList::press_control(const QModelIndex& cell, int control) {
    if (cell.column() == StagedListModel::EntryColumn)
        open_link(cell.row());
    else if (control == 0)
        open_editor(cell.row());
    else
        remove_row(cell.row());
}

QWidget* StagedList::control_widget(const QModelIndex& cell, int control) const {
    RowControls* controls = controls_on(cell.row());
    if (!controls)
        return nullptr;
    if (cell.column() == StagedListModel::EntryColumn)
        return controls->link_button();
    return control == 0 ? controls->edit_button() : controls->remove_button();
}

QWidget* StagedList::cell_widget(const QModelIndex& cell) const {
    return cell.column() == StagedListModel::EntryColumn && is_editing(cell.row()) ? m_editor.data()
                                                                                   : nullptr;
}

QWidget* StagedList::header_widget(int column) const {
    return column == StagedListModel::IncludeColumn && m_header ? m_header->include_all() : nullptr;
}

QModelIndex StagedList::cell_of(const QWidget* widget) const {
    // Without the null test, a null widget would equal an empty m_editor and be taken for the
    // editor.
    if (widget && widget == m_editor)
        return m_editing;
    for (RowControls* controls : {m_focus_controls, m_hover_controls}) {
        if (!controls || !controls->attached())
            continue;
        if (widget == controls->link_button())
            return m_model.index(controls->row(), StagedListModel::EntryColumn);
        if (widget == controls->edit_button() || widget == controls->remove_button())
            return m_model.index(controls->row(), StagedListModel::ActionsColumn);
    }
    return {};
}

bool StagedList::has_controls(int row) const {
    return (m_hover_controls->attached() && m_hover_controls->row() == row) ||
           (m_focus_controls->attached() && m_focus_controls->row() == row);
}

// Callers may pass -1, such as the row of an invalid index or no hovered row; it is dropped here.
// The first cell gives the height and position, and the repaint spans the whole viewport width.
void StagedList::update_row(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QRect first = visualRect(m_model.index(row, 0));
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

// Runs on every pointer move, so an unchanged row returns early. Going from row 2 to row 5
// repaints both, one to lose the highlight and one to gain it.
void StagedList::set_hovered(int row) {
    if (row == m_hovered)
        return;
    const int before = m_hovered;
    m_hovered = row;
    place_controls();
    update_row(before);
    update_row(row);
}

void StagedList::place_controls() {
    // One test covers both sets: the focus controls are created last, so once they exist the hover
    // controls do too.
    if (!m_focus_controls)
        return; // the view lays itself out while it is being set up
    const QModelIndex current = currentIndex();
    m_focus_controls->attach(current);
    // The focused row wins when both fall together. With the current row at 3, hovering 3 gives
    // the hover controls an invalid index, while hovering 5 puts them on 5.
    const bool same = current.isValid() && current.row() == m_hovered;
    m_hover_controls->attach(m_hovered >= 0 && !same ? m_model.index(m_hovered, StagedListModel::EntryColumn)
                                                     : QModelIndex());
    m_hover_controls->set_hovered(true);
    m_focus_controls->set_hovered(same);
}

// Scrolling moves rows under a pointer that stays still and sends no move event, so the row is
// worked out from the cursor's position. Outside the viewport, or below the last row, the result
// is -1.
void StagedList::update_hover_from_cursor() {
    const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    set_hovered(viewport()->rect().contains(position) && viewport()->underMouse() ? rowAt(position.y()) : -1);
}

// Text and age have separate tips, with delays of 300 and 500. Anywhere else, including a row
// being edited, the tip is disarmed so that one armed earlier does not appear.
void StagedList::arm_tip(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || index.column() != StagedListModel::EntryColumn || is_editing(index.row())) {
        m_tip->disarm();
        return;
    }
    const QRect cell = visualRect(index);
    const auto cells =
        row::entry_cell(cell, index.data(StagedListModel::LinkKindRole).isValid(), layoutDirection());
    if (cells.text.contains(position))
        m_tip->arm(viewport(), cells.text, wrapped_tip(index.data(Qt::DisplayRole).toString()), 300);
    else if (cells.age.contains(position))
        m_tip->arm(viewport(), cells.age, index.data(StagedListModel::AgeTitleRole).toString(), 500);
    else
        m_tip->disarm();
}

bool StagedList::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        set_hovered(rowAt(position.y()));
        arm_tip(position);
        break;
    }
    case QEvent::Leave:
        set_hovered(-1);
        m_tip->disarm();
        break;
    case QEvent::ToolTip:
        // Stops Qt's own tooltip handling, which would compete with m_tip. Move and leave events
        // still go on to the base class.
        return true;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void StagedList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Only a plain F2 is taken; with a modifier, or with no current row, the key goes to the table
    // as usual.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F2) {
            open_editor(current.row());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void StagedList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QTableView's own override only sends a focus event, and sends it even while the list has no
    // focus (a refresh moves the current row); ours names the cell, and only while focused.
    QAbstractItemView::currentChanged(current, previous);
    row_table_accessibility::announce_current(this, current);
    place_controls();
    update_row(previous.row());
    update_row(current.row());
}

void StagedList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // As with currentChanged: QTableView's override only sends events, numbered for Qt's table.
    QAbstractItemView::selectionChanged(selected, deselected);
    row_table_accessibility::announce_selection(this, selected, deselected);
}

void StagedList::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (!currentIndex().isValid() && m_model.rowCount() > 0)
        move_focus_to(0);
    announce_current_later();
    update_row(currentIndex().row());
}

void StagedList::announce_current_later() {
    // Qt tells only that the table has the focus, and tells it after focusInEvent: the row the
    // keyboard is on is told once that has gone out, or a screen reader hears the table alone.
    QTimer::singleShot(0, this, [this] { row_table_accessibility::announce_current(this, currentIndex()); });
}

void StagedList::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    update_row(currentIndex().row());
}

QItemSelectionModel::SelectionFlags StagedList::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // The pointer ticks and unticks on the box alone: a press on the words only puts the keyboard
    // on the row (it is easily meant as that), and a drag ticks nothing. Keys keep the view's own
    // rule, Space toggling.
    if (event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (index.column() == StagedListModel::IncludeColumn)
                break;
            return QItemSelectionModel::NoUpdate;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return QItemSelectionModel::NoUpdate;
        default:
            break;
        }
    }
    return QTableView::selectionCommand(index, event);
}

void StagedList::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    update_hover_from_cursor();
    // Needed even when the hovered row is unchanged: set_hovered() then returns early, yet the
    // buttons must move with their rows.
    place_controls();
}

void StagedList::updateGeometries() {
    QTableView::updateGeometries();
    place_controls();
}

void StagedList::select_included() {
    if (m_syncing)
        return;
    QItemSelection included;
    const int rows = m_model.rowCount();
    int start = -1;
    // Gathers neighbouring included rows into ranges. The extra pass at row == rows closes a run
    // that reaches the end: with rows 0, 1 and 3 of 4 included, it selects 0 to 1 and then 3 to 3.
    for (int row = 0; row <= rows; ++row) {
        const bool in = row < rows && m_model.is_included(row);
        if (in && start < 0)
            start = row;
        if (!in && start >= 0) {
            included.select(m_model.index(start, 0),
                            m_model.index(row - 1, StagedListModel::ColumnCount - 1));
            start = -1;
        }
    }
    // Keeps include_selected() from writing this selection back to the model.
    m_syncing = true;
    selectionModel()->select(included, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void StagedList::include_selected(const QItemSelection& selected, const QItemSelection& deselected) {
    if (m_syncing)
        return;
    m_syncing = true;
    const int rows = m_model.rowCount();
    const QModelIndexList chosen = selectionModel()->selectedRows();
    // The rows > 0 test keeps an empty list, where 0 equals 0, from counting as fully selected.
    // All or none goes to the model as one call; otherwise only the changed rows do. Deselecting
    // row 2 of 5 selected rows makes one set_included(2, false) call.
    if (rows > 0 && chosen.size() == rows) {
        m_model.set_all_included(true);
    } else if (chosen.isEmpty()) {
        m_model.set_all_included(false);
    } else {
        for (const QItemSelectionRange& range : deselected)
            for (int row = range.top(); row <= range.bottom(); ++row)
                m_model.set_included(row, false);
        for (const QItemSelectionRange& range : selected)
            for (int row = range.top(); row <= range.bottom(); ++row)
                m_model.set_included(row, true);
    }
    m_syncing = false;
}

void StagedList::rows_removed() {
    // The editor of a row that left the list went with it.
    if (!m_editing.isValid() && m_editor) {
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    if (m_hovered >= m_model.rowCount())
        m_hovered = -1;
    place_controls();
    if (std::exchange(m_refocus_after_removal, false) && m_model.rowCount() > 0) {
        // The row that took the removed one's place (or the new last one) is where the keyboard
        // goes: the focus moves from the button to the list, and the row is read.
        const int row = std::min(std::max(currentIndex().row(), 0), m_model.rowCount() - 1);
        move_focus_to(row);
        if (hasFocus())
            announce_current_later();
        else
            setFocus(Qt::OtherFocusReason);
    }
}

} // namespace wisp::views
