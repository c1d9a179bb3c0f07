// The Home page's staged list, offscreen, through the real bridge and store on a temporary home.
#include "main_fixture.h"

#include "client/staged_list_model.h"
#include "views/composer/composer.h"
#include "views/home/home_page.h"
#include "views/home/icon_button.h"
#include "views/home/inline_editor.h"
#include "views/home/row_controls.h"
#include "views/home/staged_header.h"
#include "views/home/staged_list.h"
#include "views/widgets/empty_state.h"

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
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

class StagedListTest : public wisp::testing::MainWindowFixture {
protected:
    HomePage& home() { return *window->home(); }
    StagedList& list() { return *home().list(); }
    StagedListModel& model() { return home().model(); }

    // Opens the window with these entries listed.
    void open_with(int rows) {
        for (int i = 0; i < rows; ++i)
            stage("entry " + std::to_string(i));
        open_window();
        window->show();
        ASSERT_TRUE(wait_until([&] { return model().rowCount() == rows; }));
    }

    std::optional<client::LocalEntry> stored(const std::string& id) {
        auto entries = context.core().queue_list_staged();
        for (const auto& e : *entries)
            if (e.client_log_id == id)
                return e;
        return std::nullopt;
    }

    // Types into the open editor and presses a key there; waits for a save to end when one starts.
    void type_and_press(const QString& text, Qt::Key key) {
        InlineEditor* editor = list().editor();
        ASSERT_NE(editor, nullptr);
        editor->field()->setText(text);
        QSignalSpy finished(&list(), &StagedList::edit_finished);
        QTest::keyClick(editor->field(), key);
        if (key == Qt::Key_Return) {
            ASSERT_TRUE(wait_until([&] { return finished.count() > 0; }));
        }
    }
};

TEST_F(StagedListTest, AnEmptyQueueShowsTheEmptyStateAndNoTable) {
    open_window();
    window->show();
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
        const QRect cell = list().visualRect(model().index(row, StagedListModel::IncludeColumn));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_FALSE(model().is_included(0));
    EXPECT_FALSE(model().is_included(1));
    EXPECT_EQ(list().header()->include_all()->checkState(), Qt::PartiallyChecked);

    const std::string fresh = stage("staged from the quick bar");
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 4; }));
    EXPECT_EQ(model().entry(3).client_log_id, fresh);
    EXPECT_FALSE(model().is_included(0));
    EXPECT_FALSE(model().is_included(1));
    EXPECT_TRUE(model().is_included(2));
    EXPECT_TRUE(model().is_included(3));
    // The commit takes what the list shows ticked.
    const auto selected = home().composer()->state().selected_listed();
    EXPECT_EQ(selected, (std::vector<std::string>{model().entry(2).client_log_id, fresh}));

    // The header box includes every entry, and then none.
    QTest::mouseClick(list().header()->include_all(), Qt::LeftButton);
    EXPECT_EQ(home().composer()->state().selected_listed().size(), 4u);
    QTest::mouseClick(list().header()->include_all(), Qt::LeftButton);
    EXPECT_TRUE(home().composer()->state().selected_listed().empty());
}

TEST_F(StagedListTest, SavingAnEditFollowsTheSavingRules) {
    open_with(1);
    const std::string id = model().entry(0).client_log_id;

    // Only spaces at the ends differ: nothing is sent and the editor closes.
    list().open_editor(0);
    type_and_press(QStringLiteral("   entry 0  "), Qt::Key_Return);
    EXPECT_EQ(list().editor(), nullptr);
    EXPECT_TRUE(edits.empty());

    // A link in the text is moved out of it.
    list().open_editor(0);
    type_and_press(QStringLiteral("Fix login https://github.com/octo/app/pull/7"), Qt::Key_Return);
    EXPECT_EQ(list().editor(), nullptr);
    ASSERT_EQ(edits.size(), 1u);
    auto entry = stored(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->raw_text, "Fix login");
    EXPECT_EQ(entry->github_pr_url, std::optional<std::string>("https://github.com/octo/app/pull/7"));
    ASSERT_TRUE(wait_until([&] { return model().entry(0).raw_text == "Fix login"; }));
    EXPECT_EQ(model().index(0, 1).data(StagedListModel::LinkLabelRole).toString(),
              QStringLiteral("octo/app#7"));

    // The editor starts with the link after the words; deleting it saves the words alone.
    list().open_editor(0);
    EXPECT_EQ(list().editor()->text(), QStringLiteral("Fix login https://github.com/octo/app/pull/7"));
    type_and_press(QStringLiteral("Fix login"), Qt::Key_Return);
    entry = stored(id);
    EXPECT_EQ(entry->raw_text, "Fix login");
    EXPECT_EQ(entry->github_pr_url, std::nullopt);
    EXPECT_EQ(edits.size(), 2u);

    // An empty text sends nothing either.
    list().open_editor(0);
    type_and_press(QStringLiteral("   "), Qt::Key_Return);
    EXPECT_EQ(list().editor(), nullptr);
    EXPECT_EQ(edits.size(), 2u);
}

TEST_F(StagedListTest, ARefusedEditKeepsTheEditorAndTheText) {
    open_with(1);
    const std::string id = model().entry(0).client_log_id;
    list().open_editor(0);
    // Removed elsewhere, and this window not told yet.
    ASSERT_TRUE(context.core().queue_delete(id).ok());
    type_and_press(QStringLiteral("too late"), Qt::Key_Return);
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(list().editor()->text(), QStringLiteral("too late"));
    EXPECT_FALSE(list().editor()->saving());
}

TEST_F(StagedListTest, EscapeClosesTheEditorAndNeverReachesTheWindow) {
    open_with(2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    KeySpy spy;
    window->installEventFilter(&spy);
    home().installEventFilter(&spy);

    list().open_editor(1);
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_TRUE(list().editor()->field()->hasFocus());
    list().editor()->field()->setText(QStringLiteral("changed, then thought better of it"));
    QTest::keyClick(list().editor()->field(), Qt::Key_Escape);
    EXPECT_EQ(list().editor(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(spy.keys.empty());
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(model().entry(1).raw_text, "entry 1");
}

TEST_F(StagedListTest, OpeningASecondEditorClosesTheFirstWithoutSaving) {
    open_with(3);
    list().open_editor(0);
    QPointer<InlineEditor> first = list().editor();
    first->field()->setText(QStringLiteral("unsaved words"));
    // The second row's Edit, as the pointer finds it.
    list().open_editor(2);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(list().editing_id(), model().entry(2).client_log_id);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(stored(model().entry(0).client_log_id)->raw_text, "entry 0");
}

TEST_F(StagedListTest, GainingFocusMovesFocusToTheComposerAndKeepsTheEditor) {
    open_with(2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list().open_editor(1);
    list().editor()->field()->setText(QStringLiteral("half typed"));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    EXPECT_TRUE(home().composer()->text_area()->hasFocus());
    ASSERT_NE(list().editor(), nullptr);
    EXPECT_EQ(list().editor()->text(), QStringLiteral("half typed"));
    // The focus refresh read the list again and the editor survived it.
    ASSERT_TRUE(wait_until([&] { return !context.cache().snapshot(client::cache_keys::staged()).loading; }));
    EXPECT_EQ(list().editing_id(), model().entry(1).client_log_id);
}

TEST_F(StagedListTest, RefreshesKeepScrollFocusAndTheEditorUntilTheEntryLeaves) {
    open_with(200);
    list().setFocus();
    list().setCurrentIndex(model().index(120, StagedListModel::EntryColumn));
    list().scrollTo(model().index(120, 0), QAbstractItemView::PositionAtCenter);
    const int scrolled = list().verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    list().open_editor(120);
    list().editor()->field()->setText(QStringLiteral("still typing"));
    QPointer<InlineEditor> editor = list().editor();
    const std::string edited = model().entry(120).client_log_id;

    // Another window stages one line and removes another, above the editor.
    stage("one more");
    ASSERT_TRUE(context.core().queue_delete(model().entry(3).client_log_id).ok());
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 200; }));
    ASSERT_TRUE(wait_until([&] { return model().entry(199).raw_text == "one more"; }));
    EXPECT_EQ(list().editor(), editor.data());
    EXPECT_EQ(list().editor()->text(), QStringLiteral("still typing"));
    EXPECT_EQ(list().editing_id(), edited);
    EXPECT_EQ(list().currentIndex().row(), 119);
    EXPECT_EQ(list().verticalScrollBar()->value(), scrolled);

    // Removed elsewhere: its row and its editor go.
    ASSERT_TRUE(context.core().queue_delete(edited).ok());
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 199; }));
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
    list().setCurrentIndex(model().index(0, StagedListModel::EntryColumn));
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
    controls->edit_button()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(controls->edit_button()->dimmed());

    list().setCurrentIndex(model().index(1, StagedListModel::EntryColumn));
    EXPECT_FALSE(controls->link_button()->isVisible());
    EXPECT_EQ(controls->edit_button()->accessibleName(), QStringLiteral("Edit \"Plain words\""));

    // Remove takes the entry out at once.
    QSignalSpy removed(&list(), &StagedList::removal_finished);
    controls->remove_button()->click();
    ASSERT_TRUE(wait_until([&] { return removed.count() == 1; }));
    EXPECT_TRUE(removed.at(0).at(0).toBool());
    EXPECT_EQ(model().rowCount(), 1);
    EXPECT_EQ(model().entry(0).raw_text, "Fix login");
}

} // namespace
