/*
 * Builds the accessibility tree for table views that also implement RowTableControls, so that
 * painted controls, widgets laid over rows and checkable cells can be read and operated. install()
 * gives Qt a factory that makes the table node; that node makes header and cell nodes on demand, a
 * cell makes a group for its controls, and the group makes a node for a painted control. Nodes
 * keep a persistent index or column number and read the view and model live, while the parent
 * keeps the registry ids of the nodes it made and deletes them. Lookups go down through the
 * parents, so repeated queries find the cached objects.
 */
#include "views/widgets/row_table_accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QHash>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

namespace wisp::views {

// Null means that the control at this slot has no real widget, so ControlsAccessible::child()
// makes a painted-control node for it instead.
QWidget* RowTableControls::control_widget(const QModelIndex&, int) const {
    return nullptr;
}

// A non-null result takes the place of the controls group: the cell then has this widget as its
// single child, and controls_group() returns null for it.
QWidget* RowTableControls::cell_widget(const QModelIndex&) const {
    return nullptr;
}

QWidget* RowTableControls::header_widget(int) const {
    return nullptr;
}

// An invalid index means that the widget stands in no cell; RowWidgetAccessible::parent() then
// falls back to the ordinary widget parent.
QModelIndex RowTableControls::cell_of(const QWidget*) const {
    return {};
}

namespace row_table_accessibility {
namespace {

// Dynamic property set by mark_row_widget() and read by factory(). It lets a widget be recognised
// before its parent chain shows that it lies on a table.
const char* const kRowWidgetProperty = "wisp_row_widget";
const QString kToggle = QStringLiteral("toggle");

// Casts sideways from the view to its second base, so the result is null for a plain QTableView as
// well as for a null view. Callers use that null as the test for "not one of our tables". The
// const is dropped because const accessors and press_control() both go through here.
RowTableControls* controls_of(const QTableView* view) {
    return view ? dynamic_cast<RowTableControls*>(const_cast<QTableView*>(view)) : nullptr;
}

// Moves only the top-left corner to the screen and keeps the size: a 20 by 10 rect at (5, 5) in a
// widget whose origin is at (100, 200) becomes 20 by 10 at (105, 205). An empty rect stays empty
// rather than turning into a zero-sized one at a real position.
QRect to_global(const QWidget* widget, const QRect& rect) {
    if (!widget || rect.isEmpty())
        return {};
    return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

// The handle belongs to the top-level widget, and is null as long as that has no native window.
QWindow* window_of(const QWidget* widget) {
    return widget && widget->window() ? widget->window()->windowHandle() : nullptr;
}

bool shown(const QWidget* widget) {
    return widget && widget->isVisible();
}

// Runs `work` once control has returned to the event loop: an action can remove the very row (and
// so the accessible object) whose action is being carried out.
void later(QObject* context, std::function<void()> work) {
    // The context object ties the call to its lifetime: if it is destroyed before the timer fires,
    // the work is dropped.
    QTimer::singleShot(0, context, std::move(work));
}

// The child of `node` at a point on the screen, and the index of one of its children: for objects
// whose children are few and made on demand.
QAccessibleInterface* child_at(const QAccessibleInterface* node, int x, int y) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* c = node->child(i);
        if (c && c->rect().contains(x, y))
            return c;
    }
    return nullptr;
}

// Compares pointers, which works because the nodes using it return a cached object when the same
// child is asked for again. Asking for a child may create it. A null `other` gives -1 without
// creating any.
int index_of(const QAccessibleInterface* node, const QAccessibleInterface* other) {
    for (int i = 0; other && i < node->childCount(); ++i)
        if (node->child(i) == other)
            return i;
    return -1;
}

// The group that holds a cell's controls (null when the cell has none, or holds a real widget).
QAccessibleInterface* controls_group(QTableView* view, const QModelIndex& cell);

// A painted control of a cell: a push button with a "Press" action.
class ControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Holds the view weakly and the cell as a persistent index, so the node can outlive both.
    // Methods that read the control check isValid() first. `slot` is the control's number within
    // its cell, from 0.
    ControlAccessible(QTableView* view, const QModelIndex& cell, int slot)
        : m_view(view), m_cell(cell), m_slot(slot) {}

    bool isValid() const override {
        const RowTableControls* controls = controls_of(m_view);
        // The slot is checked against the live count, since a cell can come to have fewer controls
        // while this node is still registered. With a count of 2, slots 0 and 1 are valid and a
        // node for slot 2 is not.
        return controls && m_cell.isValid() && m_slot < controls->control_count(m_cell);
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_of(m_view); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Looks the group up again through the table rather than storing a pointer, which would dangle
    // once the table drops its children.
    QAccessibleInterface* parent() const override { return controls_group(m_view, m_cell); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        return controls_of(m_view)->control_name(m_cell, m_slot);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        // control_rect() is taken in viewport coordinates, the same space that state() compares
        // with the viewport's own rect.
        return to_global(m_view->viewport(), controls_of(m_view)->control_rect(m_cell, m_slot));
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid() || !shown(m_view)) {
            s.invisible = true;
            return s;
        }
        const QRect r = controls_of(m_view)->control_rect(m_cell, m_slot);
        // An empty rect means that the control is not drawn at the moment, while a rect outside
        // the viewport means that it is only scrolled away. In a viewport 300 high, a control
        // whose rect starts at y = 320 is offscreen, not invisible.
        if (r.isEmpty())
            s.invisible = true;
        else if (!m_view->viewport()->rect().intersects(r))
            s.offscreen = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Without this answer Qt would not find the action side of the node, as it asks by
        // interface type and does not cast the object itself.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid())
            return;
        // Copies what the action needs instead of capturing `this`, because the node may be
        // deleted before the event loop runs the work.
        QPointer<QTableView> view = m_view;
        QPersistentModelIndex cell = m_cell;
        const int slot = m_slot;
        later(view, [view, cell, slot] {
            RowTableControls* controls = controls_of(view);
            // Everything is checked a second time: between the request and this call the row may
            // have gone or the cell may have lost the control. The persistent index has followed
            // the row if others were inserted or removed above it.
            if (controls && cell.isValid() && slot < controls->control_count(cell))
                controls->press_control(cell, slot);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTableView> m_view;
    QPersistentModelIndex m_cell;
    int m_slot;
};

// A column header, with the real widget the header holds for it (a select-all box) as child.
class HeaderAccessible : public QAccessibleInterface {
public:
    // Keeps a plain column number, since a header has no model index to follow. The table drops
    // its header nodes along with its cells when the model changes shape.
    HeaderAccessible(QTableView* view, int column) : m_view(view), m_column(column) {}

    bool isValid() const override {
        // Columns are counted under the view's root index, as the table node does, so both agree
        // on which columns exist.
        return m_view && m_view->model() && m_column < m_view->model()->columnCount(m_view->rootIndex());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_of(m_view); }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* only = child(0);
        return only && only->rect().contains(x, y) ? only : nullptr;
    }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    // Index 0 is the sole child a header can have, and it exists only while the view reports a
    // widget for this column. Qt caches interfaces made for widgets, so no id is stored here and
    // indexOfChild() can compare pointers.
    QAccessibleInterface* child(int index) const override {
        QWidget* widget = index == 0 ? header_widget() : nullptr;
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    int childCount() const override { return header_widget() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* other) const override {
        return other && other == child(0) ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        const QAbstractItemModel* model = m_view->model();
        // The accessible text comes first so that a column showing an icon or nothing can still
        // have a spoken name; the displayed text is the fallback when it is empty.
        QString name = model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        if (name.isEmpty())
            name = model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString();
        return name;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QHeaderView* header = m_view->horizontalHeader();
        // Section positions are relative to the header's viewport and already include horizontal
        // scrolling, so that viewport is the one to map from.
        return to_global(header->viewport(), QRect(header->sectionViewportPosition(m_column), 0,
                                                   header->sectionSize(m_column), header->height()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid() || !shown(m_view->horizontalHeader()))
            s.invisible = true;
        return s;
    }

private:
    QWidget* header_widget() const {
        const RowTableControls* controls = controls_of(m_view);
        return controls ? controls->header_widget(m_column) : nullptr;
    }

    QPointer<QTableView> m_view;
    int m_column;
};

// One cell: named by the model's accessible text, described by its accessible description,
// checkable when the model says so, and holding the cell's controls.
// A cell's controls, held in one unnamed group: Orca reads a row's cell by the names of its
// children, put in a set (so Edit and Remove came in either order, and a link's name stood for
// the entry's text); an unnamed group has no name to read, and the cell is read by its own.
class ControlsAccessible : public QAccessibleInterface {
public:
    ControlsAccessible(QTableView* view, const QModelIndex& cell) : m_view(view), m_cell(cell) {}
    // Deletes only the nodes made for painted controls, as these belong to no QObject that would
    // take them along. Interfaces of real widgets are never put in this map.
    ~ControlsAccessible() override {
        for (const QAccessible::Id id : std::as_const(m_controls))
            QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override {
        const RowTableControls* controls = controls_of(m_view);
        return controls && m_cell.isValid() && controls->control_count(m_cell) > 0;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_of(m_view); }
    QAccessibleInterface* childAt(int x, int y) const override { return child_at(this, x, y); }
    // Asks the table for the cell, so the answer is the table's cached node, the same one that
    // reports this group as its child.
    QAccessibleInterface* parent() const override { return cell(m_view, m_cell); }
    QAccessibleInterface* child(int index) const override {
        const RowTableControls* controls = controls_of(m_view);
        // The range check comes before the lookup, so a node cached for a slot that no longer
        // exists is not handed out.
        if (!controls || !m_cell.isValid() || index < 0 || index >= controls->control_count(m_cell))
            return nullptr;
        // A real widget stands in for the painted control only while it is visible. This is
        // decided at each call, so the same index can give the widget's interface at one time and
        // the painted node at another.
        if (QWidget* widget = controls->control_widget(m_cell, index); shown(widget))
            return QAccessible::queryAccessibleInterface(widget);
        auto found = m_controls.constFind(index);
        if (found != m_controls.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto* made = new ControlAccessible(m_view, m_cell, index);
        // The map stores the registry id, not the pointer, and the destructor uses that id to
        // delete the node. Registering before returning is what makes the next call find this same
        // object.
        m_controls.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int childCount() const override {
        const RowTableControls* controls = controls_of(m_view);
        return controls && m_cell.isValid() ? controls->control_count(m_cell) : 0;
    }
    int indexOfChild(const QAccessibleInterface* other) const override { return index_of(this, other); }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // The group reports the whole cell's area, not the union of its controls.
        return isValid() ? to_global(m_view->viewport(), m_view->visualRect(m_cell)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid() || !shown(m_view))
            s.invisible = true;
        else if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_cell)))
            s.offscreen = true;
        return s;
    }

private:
    QPointer<QTableView> m_view;
    QPersistentModelIndex m_cell;
    // Slot number to registry id, filled on demand by child(), which is const; hence mutable.
    mutable QHash<int, QAccessible::Id> m_controls;
};

// One cell of the table. It has no child, or exactly one: the real widget that fills the cell, or
// else the unnamed group around its controls. The table interface reports its place and selection,
// and the action interface changes its check state or selection. The persistent index keeps it on
// its item when rows move; TableAccessible::child() compares that index to find out whether the
// node still fits its number.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(QTableView* view, const QModelIndex& index) : m_view(view), m_index(index) {}
    // Deleting the group runs its destructor, which deletes the painted-control nodes, so dropping
    // a cell drops everything made below it.
    ~CellAccessible() override {
        if (m_group)
            QAccessible::deleteAccessibleInterface(m_group);
    }

    QModelIndex index() const { return m_index; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_of(m_view); }
    QAccessibleInterface* childAt(int x, int y) const override { return child_at(this, x, y); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int index) const override {
        const RowTableControls* controls = controls_of(m_view);
        if (!controls || !isValid() || index < 0)
            return nullptr;
        if (index != 0)
            return nullptr;
        // The widget is asked for before the controls, in the same order as childCount(). A cell
        // that has both a widget and controls shows only the widget here.
        if (QWidget* widget = controls->cell_widget(m_index))
            return QAccessible::queryAccessibleInterface(widget);
        if (controls->control_count(m_index) == 0)
            return nullptr;
        // An id of 0 means that no group was made yet. Once made, the group is kept even if the
        // control count falls to 0; the test above then hides it.
        if (QAccessibleInterface* made = m_group ? QAccessible::accessibleInterface(m_group) : nullptr)
            return made;
        auto* made = new ControlsAccessible(m_view, m_index);
        m_group = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    int childCount() const override {
        const RowTableControls* controls = controls_of(m_view);
        if (!controls || !isValid())
            return 0;
        return controls->cell_widget(m_index) || controls->control_count(m_index) > 0 ? 1 : 0;
    }
    int indexOfChild(const QAccessibleInterface* other) const override { return index_of(this, other); }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            // Reads the model at each call, so changed text needs no refresh of the node. The
            // displayed text serves as the name when the model gives no accessible text.
            QString name = m_index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        return isValid() ? to_global(m_view->viewport(), m_view->visualRect(m_index)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid() || !shown(m_view)) {
            s.invisible = true;
            return s;
        }
        // The cell stays visible in the tree when it is scrolled out of view and is only marked
        // offscreen, so its other states are still filled in below.
        if (!m_view->viewport()->rect().intersects(m_view->visualRect(m_index)))
            s.offscreen = true;
        const Qt::ItemFlags flags = m_index.flags();
        s.focusable = true;
        // Both tests are needed: a view keeps its current index after it loses the keyboard focus,
        // and the cell must not claim focus then.
        s.focused = m_view->hasFocus() && m_view->currentIndex() == QModelIndex(m_index);
        // The selection states are left unset when the item or the view does not allow selecting,
        // so such a cell is not presented as merely unselected.
        if (selecting()) {
            s.selectable = true;
            s.multiSelectable = m_view->selectionMode() != QAbstractItemView::SingleSelection;
            s.selected = isSelected();
        }
        if (flags & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            // A missing value converts to 0, which is Qt::Unchecked. A value of 1 is
            // Qt::PartiallyChecked and sets only the mixed state; 2 is Qt::Checked and sets only
            // checked.
            const auto check = static_cast<Qt::CheckState>(m_index.data(Qt::CheckStateRole).toInt());
            s.checked = check == Qt::Checked;
            s.checkStateMixed = check == Qt::PartiallyChecked;
        }
        s.disabled = !(flags & Qt::ItemIsEnabled);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QList<QAccessibleInterface*> out;
        // The first columns() children of the table are headers only while the header shows. With
        // it hidden, the same numbers belong to the cells of row 0, so the list must stay empty.
        if (isValid() && !m_view->horizontalHeader()->isHidden())
            if (QAccessibleInterface* table = parent())
                out << table->child(m_index.column());
        return out;
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index.column(); }
    int rowIndex() const override { return m_index.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: toggle does what a click on the cell does. A checkable cell's is
    // named as GTK names it: Orca speaks a cell's checked state only when the cell has an action of
    // that very name, and Qt's own is "Toggle".
    QStringList actionNames() const override {
        if (!isValid())
            return {};
        // Being checkable wins over being selectable, and doAction() decides in the same order, so
        // the offered name and the effect match.
        if (m_index.flags() & Qt::ItemIsUserCheckable)
            return {kToggle};
        if (selecting())
            return {toggleAction()};
        return {};
    }
    void doAction(const QString& name) override {
        // Accepts both spellings for either kind of cell, although actionNames() offers only one
        // of them.
        if ((name != kToggle && name != toggleAction()) || !isValid())
            return;
        if (m_index.flags() & Qt::ItemIsUserCheckable) {
            const bool checked =
                static_cast<Qt::CheckState>(m_index.data(Qt::CheckStateRole).toInt()) == Qt::Checked;
            // Only a fully checked cell becomes unchecked; an unchecked or partially checked one
            // becomes checked. The change goes through setData(), so the model may still refuse
            // it.
            m_view->model()->setData(m_index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        } else if (selecting()) {
            QItemSelectionModel::SelectionFlags command = QItemSelectionModel::Toggle;
            // With row selection the whole row must flip together; without the Rows flag only this
            // one cell would change.
            if (m_view->selectionBehavior() == QAbstractItemView::SelectRows)
                command |= QItemSelectionModel::Rows;
            m_view->selectionModel()->select(m_index, command);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool selecting() const {
        return (m_index.flags() & Qt::ItemIsSelectable) && m_view->selectionModel() &&
               m_view->selectionMode() != QAbstractItemView::NoSelection;
    }

    QPointer<QTableView> m_view;
    QPersistentModelIndex m_index;
    // Registry id of the controls group, or 0 before child() makes it. It is mutable because
    // child() is const.
    mutable QAccessible::Id m_group = 0;
};

// Goes through the table to the cell and takes its single child. The cell_widget() test comes
// first because child 0 would otherwise be that widget and not a group.
QAccessibleInterface* controls_group(QTableView* view, const QModelIndex& index) {
    const RowTableControls* controls = controls_of(view);
    QAccessibleInterface* found = controls && !controls->cell_widget(index) ? cell(view, index) : nullptr;
    return found ? found->child(0) : nullptr;
}

// The table: a header row (while the header shows), then one child per cell, row by row, in the
// order QTableView numbers them in its own accessibility events.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~TableAccessible() override { clear(); }

    // The static cast holds because the constructor accepts nothing but a QTableView.
    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    // The number of child rows taken up by headers, 0 or 1. Every conversion between a model row
    // and a child number adds or subtracts it, so hiding the header shifts all the numbers.
    int header_rows() const { return view()->horizontalHeader()->isHidden() ? 0 : 1; }
    int columns() const { return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0; }
    int rows() const { return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0; }

    // With 4 rows, 3 columns and the header showing, this is (4 + 1) * 3 = 15 children. Without a
    // model it is 0.
    int childCount() const override { return (rows() + header_rows()) * columns(); }
    QAccessibleInterface* child(int logical) const override {
        const int cols = columns();
        // Having no columns is ruled out before the division below. It also covers a view without
        // a model, for which columns() is 0, so the model can be used further down.
        if (logical < 0 || cols == 0 || logical >= childCount())
            return nullptr;
        // With 3 columns and the header showing, child 7 gives 7 / 3 - 1 = row 1 and 7 % 3 =
        // column 1, while child 2 gives row -1, the header of column 2.
        const int row = logical / cols - header_rows();
        const int column = logical % cols;
        if (row < 0) {
            auto found = m_children.constFind(logical);
            if (found != m_children.constEnd())
                return QAccessible::accessibleInterface(*found);
            return remember(logical, new HeaderAccessible(view(), column));
        }
        const QModelIndex index = view()->model()->index(row, column, view()->rootIndex());
        auto found = m_children.constFind(logical);
        if (found != m_children.constEnd()) {
            auto* cached = dynamic_cast<CellAccessible*>(QAccessible::accessibleInterface(*found));
            // A persistent index moves with its item, so after a sort the node cached under this
            // number may describe another row. It is reused only if it still points at the item
            // now in this place; otherwise it is deleted and a new one is made.
            if (cached && cached->index() == index)
                return cached;
            QAccessible::deleteAccessibleInterface(*found);
            m_children.erase(found);
        }
        return remember(logical, new CellAccessible(view(), index));
    }
    int indexOfChild(const QAccessibleInterface* other) const override {
        if (!other)
            return -1;
        if (const QAccessibleTableCellInterface* found =
                const_cast<QAccessibleInterface*>(other)->tableCellInterface())
            return (found->rowIndex() + header_rows()) * columns() + found->columnIndex();
        // A header node has no cell interface to ask for its column, so it is found by comparing
        // it with the first columns() children.
        if (other->role() == QAccessible::ColumnHeader && header_rows() > 0)
            for (int column = 0; column < columns(); ++column)
                if (child(column) == other)
                    return column;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        if (!index.isValid())
            return nullptr;
        QAccessibleInterface* cell = cellAt(index.row(), index.column());
        // The innermost hit wins: a control, or the group around it, is returned before the cell.
        // The cell itself is the answer when it has no child at that point.
        if (QAccessibleInterface* inner = cell ? cell->childAt(x, y) : nullptr)
            return inner;
        return cell;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rows() || column >= columns())
            return nullptr;
        // The range check above matters here: a column that is too large would otherwise yield a
        // valid number in the next row.
        return child((row + header_rows()) * columns() + column);
    }
    int selectedCellCount() const override { return int(selected_indexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        for (const QModelIndex& index : selected_indexes())
            out << cellAt(index.row(), index.column());
        return out;
    }
    QString columnDescription(int column) const override {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    QList<int> selectedColumns() const override {
        QList<int> out;
        // Qt counts a column here only if all its rows are selected, and selectedRows() likewise
        // needs all columns. A single selected cell in a wider table therefore appears in
        // selectedCells() but in neither of these lists.
        if (auto* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedColumns())
                out << index.column();
        return out;
    }
    QList<int> selectedRows() const override {
        QList<int> out;
        if (auto* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedRows())
                out << index.row();
        return out;
    }
    bool isColumnSelected(int column) const override {
        return view()->selectionModel() &&
               view()->selectionModel()->isColumnSelected(column, view()->rootIndex());
    }
    bool isRowSelected(int row) const override {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
    }
    bool selectRow(int row) override { return select_row(row, QItemSelectionModel::Select); }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override { return select_row(row, QItemSelectionModel::Deselect); }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // Values are read live; only a change of shape renumbers the children.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            clear();
    }

private:
    // Registers a new node and files its id under the child number. Callers must first have
    // removed any older entry for that number, since insert() would overwrite its id and nothing
    // would delete that node afterwards.
    QAccessibleInterface* remember(int logical, QAccessibleInterface* made) const {
        m_children.insert(logical, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    // Each cell deletes its own group and the group its controls, so this empties the whole
    // subtree of made nodes. Interfaces of real widgets are left to Qt.
    void clear() {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
        m_children.clear();
    }
    QModelIndexList selected_indexes() const {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes() : QModelIndexList();
    }
    bool select_row(int row, QItemSelectionModel::SelectionFlag how) {
        // rows() is 0 without a model, so a row that passes the range check also proves that there
        // is a model to ask for the index.
        if (!view()->selectionModel() || view()->selectionMode() == QAbstractItemView::NoSelection ||
            row < 0 || row >= rows())
            return false;
        view()->selectionModel()->select(view()->model()->index(row, 0, view()->rootIndex()),
                                         how | QItemSelectionModel::Rows);
        return true;
    }

    // Child number to registry id, for headers and cells alike. The numbers depend on the column
    // count and on the header, which is why a change of shape empties the map.
    mutable QHash<int, QAccessible::Id> m_children;
};

// A real widget laid over rows: its parent in the tree is the cell it stands in, and a button
// keeps its "Press" action.
class RowWidgetAccessible : public QAccessibleWidget {
public:
    // The role is fixed here from the widget's class: check box, then any other button, then a
    // grouping for everything else. QCheckBox is tested first because it is a button too.
    explicit RowWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget, role_of(widget)) {}

    QAccessibleInterface* parent() const override {
        // On a row: the cell it stands in. In the header: that column's header cell, which names
        // it as its child (without it, its path would not lead back down to it).
        QWidget* holder = widget()->parentWidget();
        // A row widget is a child of the viewport and a header widget a child of the header; in
        // both cases the table is the holder's parent. Any other arrangement gives null and ends
        // at the default parent.
        auto* view = holder ? qobject_cast<QTableView*>(holder->parentWidget()) : nullptr;
        if (const RowTableControls* controls = controls_of(view)) {
            if (holder == view->horizontalHeader()) {
                QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
                for (int column = 0; table && view->model() && column < view->model()->columnCount();
                     ++column)
                    if (controls->header_widget(column) == widget())
                        return table->child(column);
            }
            const QModelIndex index = controls->cell_of(widget());
            QAccessibleInterface* found = nullptr;
            if (index.isValid())
                found = controls->cell_widget(index) == widget() ? cell(view, index)
                                                                 : controls_group(view, index);
            if (found)
                return found;
        }
        return QAccessibleWidget::parent();
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Adds the check state from the box itself. A partly checked box reports mixed and not
        // checked, as a checkable cell does.
        if (auto* box = qobject_cast<const QCheckBox*>(widget())) {
            s.checkable = true;
            s.checked = box->checkState() == Qt::Checked;
            s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A check box offers toggle and other buttons press, each placed ahead of the names that
        // Qt supplies.
        if (qobject_cast<QCheckBox*>(widget()))
            names.prepend(toggleAction());
        else if (qobject_cast<QAbstractButton*>(widget()))
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction() || (name == toggleAction() && qobject_cast<QCheckBox*>(widget()))) {
            // A press on a widget that is not a button ends without effect. For a button the click
            // waits for the event loop, and whether it is enabled is judged then, not when the
            // request came in.
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) {
                QPointer<QAbstractButton> guard = button;
                later(button, [guard] {
                    if (guard && guard->isEnabled())
                        guard->click();
                });
            }
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    static QAccessible::Role role_of(QWidget* widget) {
        if (qobject_cast<QCheckBox*>(widget))
            return QAccessible::CheckBox;
        return qobject_cast<QAbstractButton*>(widget) ? QAccessible::Button : QAccessible::Grouping;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Widgets laid straight on such a table's viewport stand in its rows; the mark covers one
    // whose accessible object is made before it is put there.
    QWidget* viewport = widget->parentWidget();
    // Expects the widget's parent to be the viewport or the header, and the table to be the parent
    // of that. A widget nested deeper inside a row widget is not matched and gets Qt's usual
    // interface.
    auto* over = viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
    const bool on_rows = over && over->viewport() == viewport && controls_of(over);
    const bool in_header = over && over->horizontalHeader() == viewport && controls_of(over);
    if (on_rows || in_header || widget->property(kRowWidgetProperty).toBool())
        return new RowWidgetAccessible(widget);
    if (auto* view = qobject_cast<QTableView*>(object); view && controls_of(view))
        return new TableAccessible(view);
    // Null passes the object on to the other factories, so all other widgets keep the interface
    // they would have had.
    return nullptr;
}

} // namespace

void install() {
    // The static initialiser runs once however often install() is called, so the factory is not
    // registered twice.
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
}

// Goes through the table's interface instead of making a node, so callers receive the cached one.
// The result is null when the index is invalid or lies outside the table's current rows and
// columns.
QAccessibleInterface* cell(QTableView* view, const QModelIndex& index) {
    if (!view || !index.isValid())
        return nullptr;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    return cells ? cells->cellAt(index.row(), index.column()) : nullptr;
}

// Gives the node for a painted control, or the interface of the real widget shown in its place. It
// is null if the cell has no controls, is filled by a widget, or has no such slot.
QAccessibleInterface* control(QTableView* view, const QModelIndex& index, int control) {
    QAccessibleInterface* group = controls_group(view, index);
    return group ? group->child(control) : nullptr;
}

void mark_row_widget(QWidget* widget) {
    // The mark must be set before the query below, because that query may call factory(), which
    // reads it. A widget without an interface then gets the right kind at once, and only an older
    // interface of another kind is deleted.
    widget->setProperty(kRowWidgetProperty, true);
    // Naming a widget while it is built may already have made (and kept) Qt's interface for it,
    // whose parent would be the widget's own: drop it, so that the next reader gets the one above.
    if (QAccessible::isActive())
        if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
            cached && !dynamic_cast<RowWidgetAccessible*>(cached))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

void announce_current(QTableView* view, const QModelIndex& current) {
    // A view without keyboard focus stays silent, so a current index that changes in the
    // background does not pull the reader's attention there.
    if (!view || !view->hasFocus() || !current.isValid())
        return;
    if (QAccessibleInterface* found = cell(view, current)) {
        QAccessibleEvent event(found, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void announce_selection(QTableView* view, const QItemSelection& selected, const QItemSelection& deselected) {
    if (!view || !QAccessible::isActive())
        return;
    const QModelIndex current = view->currentIndex();
    // Handles the added and the removed cells in the same way, one after the other, each with its
    // own event type.
    for (const auto& [change, type] : {std::pair{&selected, QAccessible::SelectionAdd},
                                       std::pair{&deselected, QAccessible::SelectionRemove}}) {
        const QModelIndexList indexes = change->indexes();
        if (indexes.isEmpty())
            continue;
        // One event stands for the whole change, sent for its first cell, so selecting a row of 5
        // columns sends one selection event and not 5.
        if (QAccessibleInterface* first = cell(view, indexes.first())) {
            QAccessibleEvent event(first, type);
            QAccessible::updateAccessibility(&event);
        }
        // Check states are announced only when the current cell is itself part of the change, and
        // below only for its row. Selecting 100 rows at once therefore does not send 100 such
        // events.
        if (!current.isValid() || !change->contains(current))
            continue;
        for (const QModelIndex& index : indexes) {
            if (index.row() != current.row() || !(index.flags() & Qt::ItemIsUserCheckable))
                continue;
            if (QAccessibleInterface* box = cell(view, index)) {
                QAccessible::State changed;
                // The flag says which state changed, not its new value, so it is true for removals
                // too. The listener reads the new value from the cell's own state().
                changed.checked = true;
                QAccessibleStateChangeEvent event(box, changed);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
}

} // namespace row_table_accessibility
} // namespace wisp::views
