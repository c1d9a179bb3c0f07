#include "views/home/staged_list.h"

#include "client/composer_actions.h"
#include "client/staged_edit.h"
#include "client/staged_list_model.h"
#include "views/home/delayed_tip.h"
#include "views/home/icon_button.h"
#include "views/home/inline_editor.h"
#include "views/home/row_controls.h"
#include "views/home/row_paint.h"
#include "views/home/staged_delegate.h"
#include "views/home/staged_header.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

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
        show_toast(list, ToastKind::Danger, QString::fromLatin1(client::staged_texts::kSaveFailed),
                   outcome.message);
    }
    emit list->edit_finished(outcome.ok);
}

QCoro::Task<> run_remove(QPointer<StagedList> list, client::ComposerRoads roads, std::string id) {
    const client::ActionOutcome outcome = co_await client::remove_entry(roads, std::move(id));
    if (!list)
        co_return;
    if (!outcome.ok)
        show_toast(list, ToastKind::Danger, QString::fromLatin1(client::staged_texts::kRemoveFailed),
                   outcome.message);
    emit list->removal_finished(outcome.ok);
}

} // namespace

StagedList::StagedList(StagedListModel& model, WindowContext& context, QWidget* parent)
    : QTableView(parent), m_model(model), m_context(context) {
    setAccessibleName(QStringLiteral("Staged steps"));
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
    // The include column is the selection; a press elsewhere in a row only moves the focus there.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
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
    }
    setTabOrder(this, m_focus_controls->link_button());
    setTabOrder(m_focus_controls->link_button(), m_focus_controls->edit_button());
    setTabOrder(m_focus_controls->edit_button(), m_focus_controls->remove_button());

    connect(&model, &QAbstractItemModel::rowsRemoved, this, [this] { rows_removed(); });
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] { place_controls(); });
}

StagedList::~StagedList() = default;

InlineEditor* StagedList::editor() const {
    return m_editor;
}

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
    close_editor();
    const client::LocalEntry& entry = m_model.entry(row);
    auto* editor =
        new InlineEditor(QString::fromStdString(entry.client_log_id), client::editor_start_text(entry));
    connect(editor, &InlineEditor::save_requested, this, &StagedList::save_editor);
    connect(editor, &InlineEditor::cancel_requested, this, &StagedList::close_editor);
    m_editing = m_model.index(row, StagedListModel::EntryColumn);
    m_editor = editor;
    setIndexWidget(m_editing, editor);
    setCurrentIndex(m_model.index(row, StagedListModel::EntryColumn));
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
    if (had_focus)
        setFocus(Qt::OtherFocusReason);
}

void StagedList::save_editor() {
    if (!m_editor || m_editor->saving())
        return;
    auto request = client::edit_request(m_editor->start_text(), m_editor->text());
    if (!request) {
        close_editor();
        emit edit_finished(true);
        return;
    }
    m_editor->set_saving(true);
    run_save(this, m_editor, roads_of(m_context), m_editor->client_log_id().toStdString(),
             std::move(*request));
}

void StagedList::remove_row(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    run_remove(this, roads_of(m_context), m_model.entry(row).client_log_id);
}

bool StagedList::has_controls(int row) const {
    return (m_hover_controls->attached() && m_hover_controls->row() == row) ||
           (m_focus_controls->attached() && m_focus_controls->row() == row);
}

void StagedList::update_row(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    const QRect first = visualRect(m_model.index(row, 0));
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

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
    if (!m_focus_controls)
        return; // the view lays itself out while it is being set up
    const QModelIndex current = currentIndex();
    m_focus_controls->attach(current);
    const bool same = current.isValid() && current.row() == m_hovered;
    m_hover_controls->attach(m_hovered >= 0 && !same ? m_model.index(m_hovered, StagedListModel::EntryColumn)
                                                     : QModelIndex());
    m_hover_controls->set_hovered(true);
    m_focus_controls->set_hovered(same);
}

void StagedList::update_hover_from_cursor() {
    const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    set_hovered(viewport()->rect().contains(position) && viewport()->underMouse() ? rowAt(position.y()) : -1);
}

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
        return true;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void StagedList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Space) {
            m_model.set_included(current.row(), !m_model.is_included(current.row()));
            return;
        }
        if (event->key() == Qt::Key_F2) {
            open_editor(current.row());
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void StagedList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    place_controls();
    update_row(previous.row());
    update_row(current.row());
}

void StagedList::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (!currentIndex().isValid() && m_model.rowCount() > 0)
        setCurrentIndex(m_model.index(0, StagedListModel::IncludeColumn));
    update_row(currentIndex().row());
}

void StagedList::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    update_row(currentIndex().row());
}

void StagedList::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    update_hover_from_cursor();
    place_controls();
}

void StagedList::updateGeometries() {
    QTableView::updateGeometries();
    place_controls();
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
}

} // namespace wisp::views
