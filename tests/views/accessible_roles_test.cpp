// Roles and names that screen readers meet for plain widgets: headings, groups, key caps and the
// icon buttons of text fields, read through the same accessibility interfaces the AT-SPI bridge
// reads.
#include "views/main/header_bar.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/key_caps.h"

#include <QAccessible>
#include <QAction>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace wisp::views {
namespace {

// The tests build widgets without showing them and compare what
// QAccessible::queryAccessibleInterface answers, rather than the widgets' own properties. read()
// flattens that answer into a plain value, and field_button() leads from a line edit's action to
// the accessible object of its button. Some tests read a widget before marking it: Qt creates and
// caches an interface on the first query, so the mark has to win over an object that already
// exists. Names are read again after each change, because they have to follow the widget and not
// stay as they were at the time of the mark.
struct Read {
    QAccessible::Role role;
    QString name;
};

// An object without an interface gives NoRole and a marker name, so a comparison fails with a
// readable value instead of a null pointer being followed.
Read read(QObject* object) {
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(object);
    if (!a11y)
        return {QAccessible::NoRole, QStringLiteral("<no interface>")};
    return {a11y->role(), a11y->text(QAccessible::Name)};
}

// The icon button that a field shows for an action, as its accessible child.
QAccessibleInterface* field_button(QLineEdit& field, QAction* action) {
    // A line edit makes one tool button per action that has a place in it, and the button's
    // default action is that action. Comparing pointers finds the right one whatever the order or
    // side. Null means the field shows no button for the action, so callers assert before use.
    for (auto* button : field.findChildren<QToolButton*>())
        if (button->defaultAction() == action)
            return QAccessible::queryAccessibleInterface(button);
    return nullptr;
}

TEST(AccessibleRoles, AMarkedLabelIsAHeadingNamedByItsText) {
    QWidget page;
    auto* title = new QLabel(QStringLiteral("Settings"), &page);
    // Qt may have made its own interface for the label before the mark (while it was named).
    ASSERT_EQ(read(title).role, QAccessible::StaticText);
    mark_heading(title);
    EXPECT_EQ(read(title).role, QAccessible::Heading);
    EXPECT_EQ(read(title).name, QStringLiteral("Settings"));
    // It is what the parent lists as its child, not a second object beside Qt's.
    QAccessibleInterface* parent = QAccessible::queryAccessibleInterface(&page);
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->child(0)->role(), QAccessible::Heading);

    // The name is worked out when it is read: a label with rich text gives its words without the
    // tags, and an accessible name set later takes the place of the text.
    title->setText(QStringLiteral("Add <b>from</b> GitHub"));
    EXPECT_EQ(read(title).name, QStringLiteral("Add from GitHub"));
    title->setAccessibleName(QStringLiteral("Add a link"));
    EXPECT_EQ(read(title).name, QStringLiteral("Add a link"));

    // Marking does not spill over to other labels.
    QLabel plain(QStringLiteral("Quick stage"));
    EXPECT_EQ(read(&plain).role, QAccessible::StaticText);
}

TEST(AccessibleRoles, AMarkedContainerIsAGroupNamedByItsAccessibleName) {
    QWidget nav;
    nav.setAccessibleName(QStringLiteral("Primary"));
    // A named container that Qt has already read out stays a filler until it is marked.
    EXPECT_EQ(read(&nav).role, QAccessible::Client);
    mark_group(&nav);
    EXPECT_EQ(read(&nav).role, QAccessible::Grouping);
    EXPECT_EQ(read(&nav).name, QStringLiteral("Primary"));

    // The other order from the one above: marked while it has no name, then named. Both must end
    // with the same role and a current name.
    QFrame kinds;
    mark_group(&kinds);
    kinds.setAccessibleName(QStringLiteral("Kind of work"));
    EXPECT_EQ(read(&kinds).role, QAccessible::Grouping);
    EXPECT_EQ(read(&kinds).name, QStringLiteral("Kind of work"));
}

TEST(AccessibleRoles, AMarkedSegmentIsARadioButtonThatPresses) {
    // The ampersand only sets the keyboard mnemonic, so the spoken name below is "Commits" without
    // it.
    QPushButton commits(QStringLiteral("&Commits"));
    commits.setCheckable(true);
    int clicks = 0;
    QObject::connect(&commits, &QPushButton::clicked, [&clicks] { ++clicks; });
    mark_segment(&commits);
    // Fetched after the mark and kept to the end. The later state() calls must therefore follow
    // the live button, as the checked flag goes from false to true through this same pointer.
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(&commits);
    EXPECT_EQ(a11y->role(), QAccessible::RadioButton);
    EXPECT_EQ(a11y->text(QAccessible::Name), QStringLiteral("Commits"));
    EXPECT_TRUE(a11y->state().checkable);
    EXPECT_FALSE(a11y->state().checked);
    QAccessibleActionInterface* actions = a11y->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The whole list is compared, so a second action beside press, such as a toggle, fails here
    // too.
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    // The press has to act like a click: it emits clicked() once and also checks the button.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(a11y->state().checked);
    commits.setEnabled(false);
    // A press on a disabled button is ignored, so the count stays at 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
}

TEST(AccessibleRoles, KeyCapsAreAGroupNamedBySpokenForm) {
    KeyCaps caps(QStringLiteral("CommandOrControl+Shift+L"));
    EXPECT_EQ(read(&caps).role, QAccessible::Grouping);
    EXPECT_EQ(read(&caps).name, QStringLiteral("Ctrl + Shift + L"));
    caps.set_accelerator(QStringLiteral("Alt+Space"));
    EXPECT_EQ(read(&caps).name, QStringLiteral("Alt + Space"));
    // Built without an accelerator, so the role can't depend on the constructor that takes one,
    // and the name has to arrive with set_accelerator().
    KeyCaps later;
    later.set_accelerator(QStringLiteral("Alt+Space"));
    EXPECT_EQ(read(&later).role, QAccessible::Grouping);
    EXPECT_EQ(read(&later).name, QStringLiteral("Alt + Space"));
}

TEST(AccessibleRoles, AHeaderBarsTitleIsAHeadingAndItsOtherItemsAreLeftAlone) {
    HeaderBar bar;
    auto* title = new QLabel(QStringLiteral("Settings"));
    auto* items = new QWidget;
    // Having a name is not enough to be marked: the bar must leave this container as a plain
    // Client.
    items->setAccessibleName(QStringLiteral("Switchers"));
    auto* end = new QLabel(QStringLiteral("Quick stage"));
    bar.add_start(items);
    bar.add_start(title);
    bar.add_end(end);
    // Both labels went in through the bar, but the one added at the start becomes a heading while
    // the one at the end stays static text.
    EXPECT_EQ(read(title).role, QAccessible::Heading);
    EXPECT_EQ(read(title).name, QStringLiteral("Settings"));
    EXPECT_EQ(read(items).role, QAccessible::Client);
    EXPECT_EQ(read(end).role, QAccessible::StaticText);
}

TEST(AccessibleRoles, AFieldsIconButtonsTakeTheirNames) {
    QLineEdit field;
    field.setAccessibleName(QStringLiteral("Filter by title"));
    // This creates the clear button, so it has to come before name_clear_button(), which has
    // nothing to name otherwise (see the last field below).
    field.setClearButtonEnabled(true);
    QAction* search =
        name_field_action(field.addAction(QIcon(), QLineEdit::LeadingPosition), QStringLiteral("Search"));
    name_clear_button(&field, QStringLiteral("Clear the filter"));

    QAccessibleInterface* icon = field_button(field, search);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text(QAccessible::Name), QStringLiteral("Search"));
    // QLineEdit has no public accessor for its clear action, so it is looked up by the object name
    // that Qt gives it internally.
    QAction* clear = field.findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"));
    ASSERT_NE(clear, nullptr) << "Qt no longer names its clear action this way";
    QAccessibleInterface* clear_button = field_button(field, clear);
    ASSERT_NE(clear_button, nullptr);
    EXPECT_EQ(clear_button->text(QAccessible::Name), QStringLiteral("Clear the filter"));
    // The field keeps its own name.
    EXPECT_EQ(read(&field).name, QStringLiteral("Filter by title"));

    // The clear button was never enabled here. Naming it must do nothing, and above all must not
    // create a button.
    QLineEdit without;
    name_clear_button(&without, QStringLiteral("Clear"));
    EXPECT_TRUE(without.findChildren<QToolButton*>().isEmpty());
}

} // namespace
} // namespace wisp::views
