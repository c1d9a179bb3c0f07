#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QWidget;

namespace wisp::views {

// What screen readers meet in place of a plain widget, without changing how it looks. Qt reads a
// label as static text and a container as a filler; these give them the role a user expects.
// Mark a widget once, right after making it.

// The label is a heading named by its text (by its accessible name when it has one), so a screen
// reader's heading keys land on it.
void mark_heading(QLabel* label);

// The widget is a group named by its accessible name: for containers whose controls belong
// together (a navigation column, a segmented choice), announced as the user moves into them.
void mark_group(QWidget* widget);

// The checkable button is one segment of a segmented choice (read as a radio button, checked when
// chosen), instead of a check box; it keeps its Press action. Mark the choice's container a group.
void mark_segment(QAbstractButton* button);

// The widget only lays out others (a stack of pages): a screen reader passes over it, where Qt's
// own role for a stack ("layered pane") is read out at every page entered.
void mark_plain(QWidget* widget);

// The widget is a notification: a screen reader speaks its name when it becomes showing
// (widgets/announcer.h is the one to use).
void mark_notification(QWidget* widget);

// Names the widget for assistive technology, telling it only when the name changes: Qt sends a
// name change on every call, and a screen reader that is sent the same name at each keystroke
// drops events of its own to keep up, real announcements among them.
void set_accessible_name(QWidget* widget, const QString& name);

// Names the icon button that a QLineEdit shows for an action added to it, which is otherwise a
// button without a name; the name is also its hover title. Returns the action, so that
//   name_field_action(field->addAction(icon, QLineEdit::LeadingPosition), name);
// adds and names it in one go.
QAction* name_field_action(QAction* action, const QString& name);

// Names the clear button of a field that has setClearButtonEnabled(true). Does nothing to a field
// without one.
void name_clear_button(QLineEdit* field, const QString& name);

} // namespace wisp::views
