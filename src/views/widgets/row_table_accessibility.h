#pragma once

#include <QModelIndex>
#include <QRect>
#include <QString>

class QAccessibleInterface;
class QItemSelection;
class QTableView;
class QWidget;

namespace wisp::views {

// What a table whose rows are painted tells assistive technology about the controls in its cells.
// Qt's own table exposes cells only, so painted buttons (and the few real ones laid over a row)
// would be out of a screen reader's reach. A view that implements this gets an accessible table
// whose cells hold one push button per control, on every row, each with a "Press" action that
// does what a click does; a cell's controls are the children of one unnamed group, the cell's
// child, and are made only when asked for.
class RowTableControls {
public:
    virtual ~RowTableControls() = default;

    // The controls of a cell, in reading order.
    virtual int control_count(const QModelIndex& cell) const = 0;
    virtual QString control_name(const QModelIndex& cell, int control) const = 0;
    // Where it is painted, in viewport coordinates.
    virtual QRect control_rect(const QModelIndex& cell, int control) const = 0;
    // Does what a click on it does.
    virtual void press_control(const QModelIndex& cell, int control) = 0;

    // The real widget standing over it right now, if any: then that widget is the child, so that
    // what takes the keyboard focus is the object the tree shows.
    virtual QWidget* control_widget(const QModelIndex& cell, int control) const;
    // A real widget filling the cell (an open editor): the cell's only child while it is there.
    virtual QWidget* cell_widget(const QModelIndex& cell) const;
    // A real widget in a column's header (a select-all box): that header cell's child.
    virtual QWidget* header_widget(int column) const;
    // The cell whose control a real widget stands for now (invalid: none).
    virtual QModelIndex cell_of(const QWidget* widget) const;
};

namespace row_table_accessibility {

// Makes every QTableView that implements RowTableControls use the table below. Called by such a
// view's constructor; cheap after the first call.
void install();

// The accessible cell of an index (null when the view has no such table or the index is invalid).
QAccessibleInterface* cell(QTableView* view, const QModelIndex& index);
// The accessible object of a control of a cell, as the tree shows it (in the cell's group).
QAccessibleInterface* control(QTableView* view, const QModelIndex& index, int control);
// Marks a real widget laid over rows (the view's viewport is its parent): its accessible object
// then has the cell it stands in as parent, and a "Press" action.
void mark_row_widget(QWidget* widget);

// Tells assistive technology that the keyboard is on `current` (a view calls it from
// currentChanged while it has focus).
void announce_current(QTableView* view, const QModelIndex& current);
// Tells it of a change of the selection, naming the cells as this table numbers them (a view calls
// it from selectionChanged instead of QTableView's, whose numbers assume Qt's own table). When the
// current row's checkable cell follows the selection, its checked state is announced too.
void announce_selection(QTableView* view, const QItemSelection& selected, const QItemSelection& deselected);

} // namespace row_table_accessibility

} // namespace wisp::views
