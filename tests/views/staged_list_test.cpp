// The Home page's staged list, offscreen, through the real bridge and store on a temporary home.
#include "main_fixture.h"

#include "client/home/staged_list_model.h"
#include "platform/url_opener.h"
#include "views/composer/composer.h"
#include "views/home/home_page.h"
#include "views/home/inline_editor.h"
#include "views/home/row_controls.h"
#include "views/home/staged_header.h"
#include "views/home/staged_list.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/icon_button.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace wisp;
using namespace wisp::views;
using client::StagedListModel;
using wisp::testing::wait_until;

namespace {

// Records key presses that reach a widget (and so got past everything inside it).
class KeySpy : public QObject {
public:
    std::vector<int> keys;

protected:
    // Returning false lets every event go on, so watching changes nothing. A key that an inner
    // widget accepts never travels up to its parents, so a key recorded here was left unhandled
    // below. One press may be recorded twice when the spy sits on both a widget and its parent.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

class StagedListTest : public wisp::testing::MainWindowFixture {
protected:
    // These look everything up through the window on each call, so they work only after
    // open_window.
    HomePage& home() { return *window->home(); }
    StagedList& list() { return *home().list(); }
    StagedListModel& model() { return home().model(); }

    // Opens the window with these entries listed.
    void open_with(int rows) {
        // The entries are stored before the window opens, so its first load has to bring them. Row
        // i then holds "entry i", and the tests below count on that.
        for (int i = 0; i < rows; ++i)
            stage("entry " + std::to_string(i));
        open_window();
        window->show();
        ASSERT_TRUE(wait_until([&] { return model().rowCount() == rows; }));
    }

    // Asks the store and not the list's model, so it shows what was really saved even when the
    // list has not been refreshed. It gives back a copy, or nothing when the entry is gone.
    std::optional<client::LocalEntry> stored(const std::string& id) {
        auto entries = context.core().queue_list_staged();
        for (const auto& e : *entries)
            if (e.client_log_id == id)
                return e;
        return std::nullopt;
    }

    void open_active() {
        open_window();
        window->show();
        window->activateWindow();
        // Qt gives keyboard focus only to widgets in the active window, so tests of focus and Tab
        // have to wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QAccessibleInterface* cell(int row, int column) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list());
        // Cells are reached through Qt's table interface, the way assistive tools ask for them.
        // Null means that the list offers no table interface.
        return table && table->tableInterface() ? table->tableInterface()->cellAt(row, column) : nullptr;
    }

    // What holds a cell's controls: one unnamed group, the cell's only child (the cell is then read
    // by its own name, not by its controls'), or null when the cell has none.
    QAccessibleInterface* controls(int row, int column) {
        QAccessibleInterface* c = cell(row, column);
        if (!c || c->childCount() == 0)
            return nullptr;
        // These checks sit in the helper so that every test that looks at a cell checks the shape
        // of the tree too. They are EXPECTs because an ASSERT can be used only in a function that
        // returns nothing.
        EXPECT_EQ(c->childCount(), 1);
        QAccessibleInterface* group = c->child(0);
        EXPECT_EQ(group->role(), QAccessible::Grouping);
        EXPECT_TRUE(group->text(QAccessible::Name).isEmpty());
        EXPECT_EQ(group->parent(), c);
        return group;
    }

    // The controls of a cell as a screen reader meets them: name, role and actions.
    struct Child {
        QString name;
        QAccessible::Role role;
        QStringList actions;
        // Lets a whole row of controls be compared in a single EXPECT_EQ.
        bool operator==(const Child&) const = default;
    };
    std::vector<Child> children(int row, int column) {
        std::vector<Child> out;
        QAccessibleInterface* c = controls(row, column);
        // With no controls c is null, the loop never runs and the result is empty, so a row
        // without a link compares equal to an empty list.
        for (int i = 0; c && i < c->childCount(); ++i) {
            QAccessibleInterface* child = c->child(i);
            EXPECT_EQ(child->parent(), c) << child->text(QAccessible::Name).toStdString();
            // Parent and index must agree with the way down, since a screen reader also walks from
            // a control back to its cell and on to its neighbours.
            EXPECT_EQ(c->indexOfChild(child), i);
            QStringList actions =
                child->actionInterface() ? child->actionInterface()->actionNames() : QStringList();
            // Setting the focus is not something the control does for the user. Leaving it out
            // lets a row with real buttons compare equal to a row that has none standing on it.
            actions.removeAll(QAccessibleActionInterface::setFocusAction());
            out.push_back({child->text(QAccessible::Name), child->role(), actions});
        }
        return out;
    }

    // Control numbers follow the order within the cell: in the entry column 0 is the link; in the
    // actions column 0 is Edit and 1 is Remove. The ASSERTs stop before a missing control would be
    // used.
    void press(int row, int column, int control) {
        QAccessibleInterface* c = controls(row, column);
        ASSERT_NE(c, nullptr);
        ASSERT_LT(control, c->childCount());
        c->child(control)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // Types into the open editor and presses a key there; waits for a save to end when one starts.
    void type_and_press(const QString& text, Qt::Key key) {
        InlineEditor* editor = list().editor();
        ASSERT_NE(editor, nullptr);
        editor->field()->setText(text);
        // Watching starts before the key is sent, since the signal may come while the key press is
        // still being handled.
        QSignalSpy finished(&list(), &StagedList::edit_finished);
        QTest::keyClick(editor->field(), key);
        // Return is waited for in every case, so edit_finished has to come even when nothing needs
        // saving or the save is refused. Other keys, such as Escape, are not waited for.
        if (key == Qt::Key_Return) {
            ASSERT_TRUE(wait_until([&] { return finished.count() > 0; }));
        }
    }
};

TEST_F(StagedListTest, AnEmptyQueueShowsTheEmptyStateAndNoTable) {
    open_window();
    window->show();
    // Waits for the placeholder to go instead of for zero rows, because the model has zero rows
    // before it has loaded as well.
    ASSERT_TRUE(wait_until([&] { return home().list_area() != home().placeholder(); }));
    EXPECT_EQ(home().list_area(), home().empty_state());
    EXPECT_FALSE(list().isVisible());
    EXPECT_EQ(home().empty_state()->text(), QStringLiteral("Nothing staged yet. What did you just do?"));
}

TEST_F(StagedListTest, ANewLineArrivesTickedAndUntickedOnesStayUnticked) {
    open_with(3);
    EXPECT_EQ(home().list_area(), &list());
    EXPECT_EQ(list().accessibleName(), QStringLiteral("Staged steps"));
    EXPECT_EQ(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Staged (3)"));
    // Unticked by a click in the include cell, as the user does.
    for (int row : {0, 1}) {
        // visualRect is in the viewport's coordinates, so the click has to go to the viewport and
        // not to the list itself.
        const QRect cell = list().visualRect(model().index(row, StagedListModel::IncludeColumn));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_FALSE(model().is_included(0));
    EXPECT_FALSE(model().is_included(1));
    // One of three is still ticked, so the header box is neither on nor off.
    EXPECT_EQ(list().header()->include_all()->checkState(), Qt::PartiallyChecked);

    // stage only writes to the store. The window learns of the new entry from the notice on the
    // next line, which plays the part of the quick bar.
    const std::string fresh = stage("staged from the quick bar");
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 4; }));
    EXPECT_EQ(model().entry(3).client_log_id, fresh);
    // The refresh brings the whole list again. Choices already made must survive it, while the
    // entry not seen before comes in ticked.
    EXPECT_FALSE(model().is_included(0));
    EXPECT_FALSE(model().is_included(1));
    EXPECT_TRUE(model().is_included(2));
    EXPECT_TRUE(model().is_included(3));
    // The commit takes what the list shows ticked.
    const auto selected = home().composer()->state().selected_listed();
    // The composer gets the ids in the order of the list: row 2 first, then the new row 3.
    EXPECT_EQ(selected, (std::vector<std::string>{model().entry(2).client_log_id, fresh}));

    // A press on the words only puts the keyboard there; Space on it toggles, as the box does.
    const QRect words = list().visualRect(model().index(2, StagedListModel::EntryColumn));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, words.center());
    EXPECT_TRUE(model().is_included(2));
    // The press moved the current row, which is the row that Space acts on below.
    EXPECT_EQ(list().currentIndex().row(), 2);
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, words.center());
    EXPECT_TRUE(model().is_included(2));
    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_FALSE(model().is_included(2));
    // Being included and being selected go together here. The checks on rows 3 and 0 below make
    // sure that Space changed the current row alone, without clearing the others as an ordinary
    // selection would.
    EXPECT_FALSE(list().selectionModel()->isRowSelected(2, {}));
    QTest::keyClick(&list(), Qt::Key_Space);
    EXPECT_TRUE(model().is_included(2));
    EXPECT_TRUE(list().selectionModel()->isRowSelected(3, {}));
    EXPECT_FALSE(list().selectionModel()->isRowSelected(0, {}));
    list().open_editor(2); // the keyboard moves, nothing is included or left out
    list().close_editor();
    EXPECT_TRUE(model().is_included(2));

    // The header box includes every entry, and then none.
    QTest::mouseClick(list().header()->include_all(), Qt::LeftButton);
    // The box was partly checked, with rows 2 and 3 ticked. From there one click goes to all four
    // and the next one to none.
    EXPECT_EQ(home().composer()->state().selected_listed().size(), 4u);
    QTest::mouseClick(list().header()->include_all(), Qt::LeftButton);
    EXPECT_TRUE(home().composer()->state().selected_listed().empty());
    EXPECT_FALSE(list().selectionModel()->hasSelection());
    QTest::keyClick(&list(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(home().composer()->state().selected_listed().size(), 4u);
}

TEST_F(StagedListTest, SavingAnEditFollowsTheSavingRules) {
    open_with(1);
    // The id is kept because the store is asked by id.
    const std::string id = model().entry(0).client_log_id;

    // Only spaces at the ends differ: nothing is sent and the editor closes.
    list().open_editor(0);
    type_and_press(QStringLiteral("   entry 0  "), Qt::Key_Return);
    EXPECT_EQ(list().editor(), nullptr);
    // The text is compared after trimming: "   entry 0  " becomes "entry 0", which is what is
    // already stored.
    EXPECT_TRUE(edits.empty());

    // A link in the text is moved out of it.
    list().open_editor(0);
    // One line of text ends up in two fields. "Fix login" stays as the text, without the space
    // that stood before the link, and the address goes into the link field.
    type_and_press(QStringLiteral("Fix login https://github.com/octo/app/pull/7"), Qt::Key_Return);
    EXPECT_EQ(list().editor(), nullptr);
    ASSERT_EQ(edits.size(), 1u);
    auto entry = stored(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->raw_text, "Fix login");
    EXPECT_EQ(entry->github_pr_url, std::optional<std::string>("https://github.com/octo/app/pull/7"));
    // The store has the change first; the list shows it only after reading again, hence the wait.
    ASSERT_TRUE(wait_until([&] { return model().entry(0).raw_text == "Fix login"; }));
    // The label is made from the address: owner octo, repository app and pull request 7 give
    // "octo/app#7".
    EXPECT_EQ(model().index(0, 1).data(StagedListModel::LinkLabelRole).toString(),
              QStringLiteral("octo/app#7"));

    // The editor starts with the link after the words; deleting it saves the words alone.
    list().open_editor(0);
    // Editing puts the two fields back together as words, a space and the link, so saving this
    // text untouched would split it the same way again.
    EXPECT_EQ(list().editor()->text(), QStringLiteral("Fix login https://github.com/octo/app/pull/7"));
    type_and_press(QStringLiteral("Fix login"), Qt::Key_Return);
    entry = stored(id);
    EXPECT_EQ(entry->raw_text, "Fix login");
    // The missing link is sent as a removal. If it were merely left out, the old address would
    // stay with the entry.
    EXPECT_EQ(entry->github_pr_url, std::nullopt);
    EXPECT_EQ(edits.size(), 2u);

    // An empty text sends nothing either.
    list().open_editor(0);
    type_and_press(QStringLiteral("   "), Qt::Key_Return);
    EXPECT_EQ(list().editor(), nullptr);
    // Still two: the spaces trim to nothing, so the entry keeps its words and is not emptied.
    EXPECT_EQ(edits.size(), 2u);
}

TEST_F(StagedListTest, ARefusedEditKeepsTheEditorAndTheText) {
    open_with(1);
    const std::string id = model().entry(0).client_log_id;
    list().open_editor(0);
    // Removed elsewhere, and this window not told yet.
    ASSERT_TRUE(context.core().queue_delete(id).ok());
    // The list still has the row and its editor, but the store no longer has the entry, so the
    // save fails. The helper returns all the same, because edit_finished comes for a refused edit
    // too.
    type_and_press(QStringLiteral("too late"), Qt::Key_Return);
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(list().editor()->text(), QStringLiteral("too late"));
    // The editor must leave its saving state, so that the user can go on with the text that was
    // refused.
    EXPECT_FALSE(list().editor()->saving());
}

TEST_F(StagedListTest, EscapeClosesTheEditorAndNeverReachesTheWindow) {
    open_with(2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    KeySpy spy;
    // The spy sits on the window and on the page, so an Escape that got out of the list is seen at
    // either one.
    window->installEventFilter(&spy);
    home().installEventFilter(&spy);

    list().open_editor(1);
    ASSERT_NE(list().editor(), nullptr);
    // Opening the editor puts the keyboard into its field without a click.
    EXPECT_TRUE(list().editor()->field()->hasFocus());
    list().editor()->field()->setText(QStringLiteral("changed, then thought better of it"));
    QTest::keyClick(list().editor()->field(), Qt::Key_Escape);
    EXPECT_EQ(list().editor(), nullptr);
    EXPECT_TRUE(window->isVisible());
    // The editor must use up the Escape itself. One that travelled on could be taken by the window
    // as a request of its own, such as to close.
    EXPECT_TRUE(spy.keys.empty());
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(model().entry(1).raw_text, "entry 1");
}

TEST_F(StagedListTest, OpeningASecondEditorClosesTheFirstWithoutSaving) {
    open_with(3);
    list().open_editor(0);
    // A QPointer becomes null when its object is deleted, so the first editor can be asked about
    // after the second has replaced it.
    QPointer<InlineEditor> first = list().editor();
    first->field()->setText(QStringLiteral("unsaved words"));
    // The second row's Edit, as the pointer finds it.
    list().open_editor(2);
    // Either outcome will do: already deleted, or hidden and waiting to be deleted.
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(list().editing_id(), model().entry(2).client_log_id);
    EXPECT_TRUE(edits.empty());
    // Read from the store, which shows that the unsaved words were dropped and not quietly saved.
    EXPECT_EQ(stored(model().entry(0).client_log_id)->raw_text, "entry 0");
}

TEST_F(StagedListTest, GainingFocusMovesFocusToTheComposerAndKeepsTheEditor) {
    open_with(2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list().open_editor(1);
    list().editor()->field()->setText(QStringLiteral("half typed"));

    // A window gains focus only if it had lost it, so another one has to be active in between.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The keyboard goes to the composer and not back into the open editor, but the half-typed text
    // must still be there.
    EXPECT_TRUE(home().composer()->text_area()->hasFocus());
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(list().editor()->text(), QStringLiteral("half typed"));
    // The focus refresh read the list again and the editor survived it.
    ASSERT_TRUE(wait_until([&] { return !context.cache().snapshot(client::cache_keys::staged()).loading; }));
    EXPECT_EQ(list().editing_id(), model().entry(1).client_log_id);
}

TEST_F(StagedListTest, RefreshesKeepScrollFocusAndTheEditorUntilTheEntryLeaves) {
    // Enough rows to make the list scroll, with room above and below the row being edited.
    open_with(200);
    list().setFocus();
    list().move_focus_to(120);
    list().scrollTo(model().index(120, 0), QAbstractItemView::PositionAtCenter);
    // Kept as the position that the refresh must not change.
    const int scrolled = list().verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    list().open_editor(120);
    list().editor()->field()->setText(QStringLiteral("still typing"));
    QPointer<InlineEditor> editor = list().editor();
    const std::string edited = model().entry(120).client_log_id;

    // Another window stages one line and removes another, above the editor.
    stage("one more");
    // Row 3 lies above the edited row, so everything below it moves up by one.
    ASSERT_TRUE(context.core().queue_delete(model().entry(3).client_log_id).ok());
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 200; }));
    // The row count alone proves nothing: 200 plus one minus one is 200 before the refresh as
    // well. Only the new text in the last row shows that the list was read again.
    ASSERT_TRUE(wait_until([&] { return model().entry(199).raw_text == "one more"; }));
    EXPECT_EQ(list().editor(), editor.data());
    EXPECT_EQ(list().editor()->text(), QStringLiteral("still typing"));
    EXPECT_EQ(list().editing_id(), edited);
    // One row above it has left, so row 120 is now row 119. The current row follows its entry and
    // not its number.
    EXPECT_EQ(list().currentIndex().row(), 119);
    EXPECT_EQ(list().verticalScrollBar()->value(), scrolled);

    // Removed elsewhere: its row and its editor go.
    ASSERT_TRUE(context.core().queue_delete(edited).ok());
    notify_from_quick_bar();
    // Of the 200 rows the edited one has gone, which leaves 199. Here the count does tell that the
    // refresh has happened.
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 199; }));
    // No id is being edited any more; an id left behind would name an entry that has no row.
    EXPECT_FALSE(list().editing_id());
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
}

TEST_F(StagedListTest, RowControlsCarryTheEntryInTheirNames) {
    stage("Fix login", std::string("https://github.com/octo/app/pull/7"));
    stage("Plain words");
    open_window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 2; }));
    list().setFocus();
    list().move_focus_to(0);
    // One set of controls serves the row that has the keyboard and moves along with it. The same
    // pointer is therefore used for row 0 here and for row 1 further down.
    RowControls* controls = list().focus_controls();
    ASSERT_EQ(controls->row(), 0);
    EXPECT_EQ(controls->link_button()->accessibleName(), QStringLiteral("Open octo/app#7"));
    EXPECT_TRUE(controls->link_button()->isVisible());
    EXPECT_EQ(controls->edit_button()->accessibleName(), QStringLiteral("Edit \"Fix login\""));
    EXPECT_EQ(controls->remove_button()->accessibleName(), QStringLiteral("Remove \"Fix login\""));
    EXPECT_EQ(model().index(0, 0).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Include \"Fix login\""));
    // Resting until hovered or focused.
    EXPECT_TRUE(controls->edit_button()->dimmed());
    // Focus lifts the dimming just as hovering does, so someone using the keyboard can see where
    // they are.
    controls->edit_button()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(controls->edit_button()->dimmed());

    list().move_focus_to(1);
    // The same controls now stand on an entry without a link, so the link button has to be hidden
    // and the names have to change with the row.
    EXPECT_FALSE(controls->link_button()->isVisible());
    EXPECT_EQ(controls->edit_button()->accessibleName(), QStringLiteral("Edit \"Plain words\""));

    // Remove takes the entry out at once.
    QSignalSpy removed(&list(), &StagedList::removal_finished);
    controls->remove_button()->click();
    ASSERT_TRUE(wait_until([&] { return removed.count() == 1; }));
    // The signal's first argument says whether the removal worked.
    EXPECT_TRUE(removed.at(0).at(0).toBool());
    // Nothing is waited for between the signal and this check, so the row must already be out of
    // the model when removal_finished is sent.
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_EQ(model().entry(0).raw_text, "Fix login");
}

TEST_F(StagedListTest, EveryRowsControlsArePushButtonsThatPressAsAClickDoes) {
    std::vector<std::string> opened;
    // Catches the addresses so that no browser is started. The function refers to the local
    // vector, which is why it is taken out again at the end of the test.
    url_opener::set_open_function([&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    });
    stage("Fix login", std::string("https://github.com/octo/app/pull/7"));
    stage("Plain words");
    stage("Third line");
    open_active();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 3; }));
    using Row = std::vector<Child>;
    // Pressing has to be the only action left once setting the focus has been taken out.
    const auto press_only = QStringList{QAccessibleActionInterface::pressAction()};
    const Child open_pr{QStringLiteral("Open octo/app#7"), QAccessible::Button, press_only};

    // Every row, not only one under the pointer or the keyboard.
    for (int row = 0; row < 3; ++row) {
        const QString raw = QString::fromStdString(model().entry(row).raw_text);
        SCOPED_TRACE(raw.toStdString());
        QAccessibleInterface* include = cell(row, StagedListModel::IncludeColumn);
        ASSERT_NE(include, nullptr);
        EXPECT_EQ(include->text(QAccessible::Name), "Include \"" + raw + "\"");
        EXPECT_TRUE(include->state().checkable);
        EXPECT_TRUE(include->state().checked);
        EXPECT_EQ(include->actionInterface()->actionNames(), QStringList{QStringLiteral("toggle")});
        QAccessibleInterface* entry = cell(row, StagedListModel::EntryColumn);
        EXPECT_EQ(entry->text(QAccessible::Name), raw);
        EXPECT_EQ(entry->text(QAccessible::Description),
                  model().index(row, 1).data(StagedListModel::AgeTitleRole).toString());
        // Only the first entry has a link; the others must offer no control at all in this column,
        // not even a hidden or empty one.
        EXPECT_EQ(children(row, StagedListModel::EntryColumn), row == 0 ? Row{open_pr} : Row{});
        EXPECT_EQ(children(row, StagedListModel::ActionsColumn),
                  (Row{{"Edit \"" + raw + "\"", QAccessible::Button, press_only},
                       {"Remove \"" + raw + "\"", QAccessible::Button, press_only}}));
        // A control needs a place on the screen even in rows where no real button is standing, so
        // that a screen reader can point at it.
        EXPECT_FALSE(controls(row, StagedListModel::ActionsColumn)->child(0)->rect().isEmpty());
    }
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list());
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Staged steps"));
    // The table's first children are its header cells: the first holds the box for all entries,
    // the second the title with the count.
    ASSERT_EQ(table->child(0)->childCount(), 1);
    EXPECT_EQ(table->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("Select all staged steps"));
    EXPECT_EQ(table->child(1)->text(QAccessible::Name), QStringLiteral("Staged (3)"));

    // Toggle on the include cell leaves the entry out, as a click on its box does.
    cell(1, StagedListModel::IncludeColumn)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(model().is_included(1));
    EXPECT_FALSE(cell(1, StagedListModel::IncludeColumn)->state().checked);

    // The real buttons under the pointer are the row's children while they stand there.
    const QRect actions = list().visualRect(model().index(2, StagedListModel::ActionsColumn));
    // Moving the pointer over row 2 brings the real buttons there; hovered_row tells when they
    // have arrived.
    QTest::mouseMove(list().viewport(), actions.center());
    ASSERT_TRUE(wait_until([&] { return list().hovered_row() == 2; }));
    QAccessibleInterface* edit = controls(2, StagedListModel::ActionsColumn)->child(0);
    // While a real button stands on the row, the tree has to give that very widget. A separate
    // child beside it would make a screen reader meet Edit twice.
    EXPECT_EQ(edit->object(), list().hover_controls()->edit_button());
    EXPECT_EQ(children(2, StagedListModel::ActionsColumn)[0].actions, press_only);

    // Press: Open opens the link, Edit opens the editor (the cell then holds it), Remove removes.
    press(0, StagedListModel::EntryColumn, 0);
    // The press may return before the link is opened, so the result is waited for.
    ASSERT_TRUE(wait_until([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<std::string>{"https://github.com/octo/app/pull/7"});
    press(2, StagedListModel::ActionsColumn, 0);
    ASSERT_TRUE(wait_until([&] { return list().editor() != nullptr; }));
    EXPECT_EQ(list().editing_id(), model().entry(2).client_log_id);
    // While a row is edited, its editor is the one child of the entry cell, directly and without
    // the group that holds controls.
    ASSERT_EQ(cell(2, StagedListModel::EntryColumn)->childCount(), 1);
    EXPECT_EQ(cell(2, StagedListModel::EntryColumn)->child(0)->object(), list().editor());
    list().close_editor();
    QSignalSpy removed(&list(), &StagedList::removal_finished);
    // Row 1, control 1: Remove on "Plain words". "Third line" then moves up from row 2 to row 1.
    press(1, StagedListModel::ActionsColumn, 1);
    ASSERT_TRUE(wait_until([&] { return removed.count() == 1; }));
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 2; }));
    EXPECT_EQ(model().entry(1).raw_text, "Third line");
    // The tree has to follow the model; a cell remembered from before the removal would still give
    // the old text.
    EXPECT_EQ(cell(1, StagedListModel::EntryColumn)->text(QAccessible::Name), QStringLiteral("Third line"));
    // Puts the normal way of opening links back before the vector that the function writes to goes
    // away.
    url_opener::set_open_function({});
}

TEST_F(StagedListTest, TheKeyboardReachesARowsControlsInOrderAndPressesThem) {
    stage("Fix login", std::string("https://github.com/octo/app/pull/7"));
    stage("Plain words");
    open_active();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 2; }));
    // The window's activation puts the keyboard in the composer first.
    ASSERT_TRUE(wait_until([&] { return QApplication::focusWidget() != nullptr; }));
    list().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(wait_until([&] { return list().hasFocus(); }));
    // Starts on row 1 so that the Up key has somewhere to go, which shows that the arrow keys move
    // the current row.
    list().move_focus_to(1);
    QTest::keyClick(&list(), Qt::Key_Up);
    ASSERT_EQ(list().currentIndex().row(), 0);
    EXPECT_TRUE(cell(0, StagedListModel::EntryColumn)->state().focused);

    // Tab: the link, Edit, Remove of the focused row, then on out of the list; Shift+Tab back.
    const auto tab = [](bool back = false) {
        // The key goes to whatever has the focus now and the widget focused afterwards is
        // returned, so each call is one step along the chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget();
    };
    RowControls* controls = list().focus_controls();
    EXPECT_EQ(tab(), controls->link_button());
    EXPECT_EQ(tab(), controls->edit_button());
    EXPECT_EQ(tab(), controls->remove_button());
    QWidget* after = tab();
    EXPECT_NE(after, &list());
    // Tab leaves the list after one row's three buttons. It does not go on to row 1, so a long
    // list does not have to be walked through.
    EXPECT_FALSE(list().isAncestorOf(after));
    EXPECT_EQ(tab(true), controls->remove_button());
    EXPECT_EQ(tab(true), controls->edit_button());
    EXPECT_EQ(tab(true), controls->link_button());
    // One more step back from the first button gives the list itself, where the arrow keys work
    // again.
    EXPECT_EQ(tab(true), &list());

    // Enter and Space press them: Space on Edit opens the editor, Enter on Remove removes.
    tab();
    // Two steps from the list: the link, then Edit.
    tab();
    QTest::keyClick(controls->edit_button(), Qt::Key_Space);
    ASSERT_TRUE(wait_until([&] { return list().editor() != nullptr; }));
    EXPECT_EQ(list().editing_id(), model().entry(0).client_log_id);
    QTest::keyClick(list().editor()->field(), Qt::Key_Escape);
    ASSERT_EQ(list().editor(), nullptr);
    // Focus is set on the list again, so the steps below do not depend on where it went when the
    // editor closed.
    list().setFocus(Qt::TabFocusReason);
    list().move_focus_to(1);
    tab(); // no link on this row: straight to Edit
    // The hidden link button is skipped, so on this row Edit is one step from the list and not
    // two.
    EXPECT_EQ(QApplication::focusWidget(), controls->edit_button());
    EXPECT_EQ(tab(), controls->remove_button());
    QSignalSpy removed(&list(), &StagedList::removal_finished);
    QTest::keyClick(controls->remove_button(), Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return removed.count() == 1; }));
    // The signal says that the removal has ended; the count is waited for on its own before the
    // remaining row is read.
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 1; }));
    EXPECT_EQ(model().entry(0).raw_text, "Fix login");
}

} // namespace
