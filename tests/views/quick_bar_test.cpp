// The quick bar and its composer, offscreen, through the real bridge and store on a temporary home.

#include "a11y_probe.h"
#include "view_fixture.h"

#include "client/composer/composer_actions.h"
#include "client/composer/composer_state.h"
#include "views/composer/busy_button.h"
#include "views/composer/commit_controls.h"
#include "views/composer/composer.h"
#include "views/composer/link_row.h"
#include "views/proofs/link_dialog.h"
#include "views/proofs/proof_controls.h"
#include "views/quick_bar.h"
#include "views/widgets/chip.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

namespace wisp::testing {
namespace {

using views::Composer;
using views::QuickBarView;

// Drives the bar through key events, clicks and window activation, then checks both what the
// widgets show and what the store holds. A fixture test starts with the view mounted and visible.
// Typing changes the composer's state, a key or a button starts an action, and the action's end is
// recorded by a signal spy. Stage and commit do not end within the key press, so finish() has to
// be awaited before staged() or a core handle reads the store. Tests of the refusing paths have no
// signal to await and let the event loop settle instead.
class QuickBarTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        m_view = new QuickBarView(context(windows::kQuick));
        windows::set_content(windows::kQuick, m_view);
        windows::show(windows::kQuick);
        // A failed assertion here ends SetUp and the test body is skipped, so the tests can rely
        // on a visible bar.
        ASSERT_TRUE(wait_until([&] { return bar()->isVisible(); }));
        // A spy records only what is emitted after it is made, so it has to exist before a test
        // starts its first action.
        m_finished = std::make_unique<QSignalSpy>(composer(), &Composer::action_finished);
        settle();
    }

    QWidget* bar() const { return windows::window(windows::kQuick); }
    Composer* composer() const { return m_view->composer(); }
    QPlainTextEdit* text() const { return composer()->text_area(); }
    // Found by object name: if the composer gives the button another name, this returns null and
    // its callers dereference it.
    QPushButton* stage_button() const {
        return composer()->findChild<QPushButton*>(QStringLiteral("stageButton"));
    }
    views::CommitControls* commit_controls() const { return composer()->findChild<views::CommitControls*>(); }

    // Replaces the whole text: everything is selected, so the first character overwrites it. The
    // characters go one by one, so the composer reacts to each intermediate text as it does for a
    // user. An empty string sends no key and leaves the old text in place, selected.
    void type(const QString& s) {
        text()->setFocus();
        text()->selectAll();
        for (QChar ch : s)
            QTest::sendKeyEvent(QTest::Click, text(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Sends a real key code with its modifiers, which type() does not, so this is the way to reach
    // the Enter and Escape handling. The key goes to the text area even when another widget has
    // the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(text(), key, mods);
    }

    // Waits for the composer's action to finish; answers whether it succeeded.
    bool finish(Composer::Action action) {
        // False stands for three outcomes: no signal in time, another action's signal, or a
        // reported failure. The tests that expect false therefore also check the toast and the
        // kept text.
        if (!wait_until([&] { return m_finished->count() > 0; }))
            return false;
        // Taking the record out leaves the list ready for the next action; the oldest record is
        // the one judged, so an unexpected earlier signal makes the wait fail.
        const QList<QVariant> args = m_finished->takeFirst();
        return args.at(0).value<Composer::Action>() == action && args.at(1).toBool();
    }

    // Reads the store itself, not the composer's view of it. A failed read fails the test and
    // gives an empty list, so callers check the size before they index.
    std::vector<client::LocalEntry> staged() {
        auto core_api = core();
        auto list = core_api.queue_list_staged();
        EXPECT_TRUE(list.ok());
        return list ? *list : std::vector<client::LocalEntry>{};
    }

    // Goes past the composer: no action_finished is emitted, and the count on the commit button
    // stays as it was until the cache is read again. A failed assertion leaves only this helper,
    // not the calling test.
    void stage_directly(const std::string& text) {
        auto core_api = core();
        ASSERT_TRUE(core_api.stage_micro_log(client::new_uuid(), text, std::nullopt).ok());
    }

    QuickBarView* m_view = nullptr;
    // Held by pointer because the composer it listens to does not exist until SetUp has made the
    // view.
    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(QuickBarTest, ShownBarFocusesTheTextArea) {
    EXPECT_TRUE(text()->hasFocus() || QApplication::focusWidget() == text());
    EXPECT_EQ(text()->accessibleName(), QStringLiteral("What did you just do?"));
    EXPECT_EQ(text()->placeholderText(), QStringLiteral("What did you just do? Paste a link to attach it."));
    EXPECT_EQ(composer()->accessibleName(), QStringLiteral("Drop files to attach as proof"));
}

// The reads a focus starts run on the GUI thread: shown by its shortcut, the bar is focused as it
// maps, and those reads must not hold up its first drawing.
TEST_F(QuickBarTest, TheReadsAFocusStartsWaitUntilTheBarIsOnScreen) {
    // SetUp has already put the bar on screen; it has to be hidden first so that the show below
    // maps it afresh.
    windows::hide(windows::kQuick);
    ASSERT_TRUE(wait_until([&] { return !bar()->isVisible(); }));
    int reads = 0;
    bool exposed_at_first_read = false;
    // The bar's own context: the one its view was made with.
    auto subscription = m_contexts.front()->cache().observe(
        {QStringLiteral("test"), QStringLiteral("focus-read")},
        [&]() -> QCoro::Task<Result<Json>> {
            // Only the read that finds the counter at zero notes the exposure, so later reads
            // cannot turn an early one into a pass.
            if (reads++ == 0)
                exposed_at_first_read = bar()->windowHandle()->isExposed();
            co_return Json(reads);
        },
        [](const client::CacheSnapshot&) {});
    settle();
    // Drops reads made by subscribing. It also arms the exposure check again, since the next read
    // finds zero once more.
    reads = 0;

    bar()->show();
    QEvent activate(QEvent::WindowActivate);
    // sendEvent returns after the handlers have run, and no event loop turns before the next
    // check. A count still at zero therefore means the read was put off, not merely slow.
    QApplication::sendEvent(bar(), &activate);
    EXPECT_EQ(reads, 0) << "the focus read ran inside the activation, before the bar was drawn";
    ASSERT_TRUE(wait_until([&] { return reads > 0; }));
    EXPECT_TRUE(exposed_at_first_read);
}

TEST_F(QuickBarTest, WhiteSpaceCannotBeStaged) {
    type(QStringLiteral("   \t  "));
    EXPECT_FALSE(stage_button()->isEnabled());
    press(Qt::Key_Return);
    // Nothing is expected to happen, so there is no signal to wait for; settling gives a wrongly
    // started stage the time to show up in the store.
    settle();
    EXPECT_TRUE(staged().empty());
    EXPECT_TRUE(bar()->isVisible());
}

TEST_F(QuickBarTest, EnterStagesMovesTheLinkOutAndHides) {
    // Typed by character, the address passes through pull/1 before it reaches pull/12, so the chip
    // has to follow the text and not keep its first match.
    type(QStringLiteral("Fixed the login redirect https://github.com/octo/app/pull/12"));
    auto* chip = composer()->findChild<views::LinkRow*>()->chip();
    EXPECT_EQ(chip->text(), QStringLiteral("Linked pull request octo/app#12"));
    EXPECT_NE(find_named<QToolButton>(composer(), QStringLiteral("Unlink octo/app#12")), nullptr);
    press(Qt::Key_Return);
    ASSERT_TRUE(finish(Composer::Action::Stage));
    const auto list = staged();
    ASSERT_EQ(list.size(), 1u);
    // The space before the link goes with it: the stored line ends at "redirect".
    EXPECT_EQ(list[0].raw_text, "Fixed the login redirect");
    EXPECT_EQ(list[0].github_pr_url, "https://github.com/octo/app/pull/12");
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens, 36 characters.
    EXPECT_EQ(list[0].client_log_id.size(), 36u);
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    EXPECT_TRUE(wait_until([&] { return !bar()->isVisible(); }));
}

TEST_F(QuickBarTest, ALinkAloneStagesLinkedAndItsLabel) {
    type(QStringLiteral("  https://github.com/octo/app/pull/12 "));
    press(Qt::Key_Return);
    ASSERT_TRUE(finish(Composer::Action::Stage));
    const auto list = staged();
    ASSERT_EQ(list.size(), 1u);
    // With the link taken out only spaces are left, so the line is made from the link's owner,
    // repository and number.
    EXPECT_EQ(list[0].raw_text, "Linked octo/app#12");
    EXPECT_EQ(list[0].github_pr_url, "https://github.com/octo/app/pull/12");
}

TEST_F(QuickBarTest, UnlinkKeepsTheLinkInTheTextAndAnotherLinkBringsTheChipBack) {
    type(QStringLiteral("Reviewed https://github.com/octo/app/pull/7"));
    auto* row = composer()->findChild<views::LinkRow*>();
    ASSERT_TRUE(row->isVisible());
    row->unlink_button()->click();
    EXPECT_FALSE(row->isVisible());
    EXPECT_EQ(composer()->state().entry_text(),
              QStringLiteral("Reviewed https://github.com/octo/app/pull/7"));

    // A different link is recognised again; the dismissed one stays dismissed.
    type(QStringLiteral("Reviewed https://github.com/octo/app/pull/8"));
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->chip()->text(), QStringLiteral("Linked pull request octo/app#8"));

    type(QStringLiteral("Reviewed https://github.com/octo/app/pull/7"));
    row->unlink_button()->click();
    press(Qt::Key_Return);
    ASSERT_TRUE(finish(Composer::Action::Stage));
    const auto list = staged();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].raw_text, "Reviewed https://github.com/octo/app/pull/7");
    // An unlinked address is stored once, inside the text, and the link field stays unset rather
    // than empty.
    EXPECT_EQ(list[0].github_pr_url, std::nullopt);
}

TEST_F(QuickBarTest, LineBreaksWithShiftStayAndOnlyTheEndsAreTrimmed) {
    type(QStringLiteral("  first"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    // Sends no characters; it only focuses and selects all. Moving the cursor to the end then
    // drops the selection, so the next keys append a second line instead of replacing the first.
    type(QString());
    text()->moveCursor(QTextCursor::End);
    for (QChar ch : QStringLiteral("second  "))
        QTest::sendKeyEvent(QTest::Click, text(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("  first\nsecond  "));
    press(Qt::Key_Return, Qt::AltModifier); // Alt may be held
    ASSERT_TRUE(finish(Composer::Action::Stage));
    const auto list = staged();
    ASSERT_EQ(list.size(), 1u);
    // Two spaces go from each end, while the line break in the middle stays.
    EXPECT_EQ(list[0].raw_text, "first\nsecond");
}

TEST_F(QuickBarTest, EnterWhileAStageIsUnderWayDoesNothing) {
    type(QStringLiteral("Wrote the release notes"));
    // Set by hand with no action running, so the busy state lasts exactly as long as the test
    // needs it.
    composer()->state().set_pending_action(client::PendingAction::Stage);
    EXPECT_FALSE(stage_button()->isEnabled());
    press(Qt::Key_Return);
    settle();
    EXPECT_TRUE(staged().empty());
    composer()->state().set_pending_action(client::PendingAction::None);
    EXPECT_TRUE(stage_button()->isEnabled());
}

TEST_F(QuickBarTest, AFailedStageKeepsTheText) {
    // The database path is taken by a folder: every store command fails.
    for (const char* file : {"queue.sqlite", "queue.sqlite-wal", "queue.sqlite-shm"})
        QFile::remove(QDir(home()).filePath(QString::fromLatin1(file)));
    // The files have to go first, since a folder cannot be made where a file of that name exists.
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("queue.sqlite")));
    type(QStringLiteral("Kept when it fails"));
    press(Qt::Key_Return);
    EXPECT_FALSE(finish(Composer::Action::Stage));
    EXPECT_TRUE(toast_shown(bar(), QStringLiteral("Could not stage item")));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Kept when it fails"));
    EXPECT_TRUE(bar()->isVisible());
    // If the pending action stayed set, Enter would go on doing nothing and the kept line could
    // not be tried again.
    EXPECT_EQ(composer()->state().pending_action(), client::PendingAction::None);
}

TEST_F(QuickBarTest, ALineALaterReleasesTableRefusesIsKeptNotCleared) {
    // A later release rebuilt local_queue with a column every row must fill: the capture is not
    // stored, so the bar must not hide and clear it as if it were.
    for (const char* file : {"queue.sqlite", "queue.sqlite-wal", "queue.sqlite-shm"})
        QFile::remove(QDir(home()).filePath(QString::fromLatin1(file)));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(home()).filePath(QStringLiteral("queue.sqlite")).toUtf8().constData(), &db),
              SQLITE_OK);
    // The workspace column is NOT NULL and has no default, so an insert that does not name it
    // fails. Columns such as source and synced have defaults and would not cause that.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE local_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, client_log_id TEXT NOT "
                     "NULL UNIQUE, raw_text TEXT NOT NULL, source TEXT NOT NULL DEFAULT 'desktop', "
                     "artifact_id TEXT, github_pr_url TEXT, created_at TEXT NOT NULL, synced INTEGER NOT "
                     "NULL DEFAULT 0, synced_at TEXT, workspace TEXT NOT NULL); PRAGMA user_version = 2;",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before anything is typed, so this connection can hold no lock when the stage runs and
    // the refusal comes from the table alone.
    sqlite3_close(db);

    type(QStringLiteral("Not lost"));
    press(Qt::Key_Return);
    EXPECT_FALSE(finish(Composer::Action::Stage));
    EXPECT_TRUE(toast_shown(bar(), QStringLiteral("Could not stage item")));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Not lost"));
    EXPECT_TRUE(bar()->isVisible());
}

TEST_F(QuickBarTest, EscapeClosesAnOpenMenuFirstThenHides) {
    type(QStringLiteral("Something worth committing"));
    auto* controls = commit_controls();
    controls->menu_button()->click();
    ASSERT_TRUE(wait_until([&] { return controls->menu_open(); }));
    QTest::keyClick(controls->menu(), Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return !controls->menu_open(); }));
    // If the menu's Escape also reached the bar, the hide would show by now; only the next Escape,
    // sent to the text area, may hide it.
    settle();
    EXPECT_TRUE(bar()->isVisible());
    press(Qt::Key_Escape);
    EXPECT_TRUE(wait_until([&] { return !bar()->isVisible(); }));
    // Hiding keeps the line; showing again focuses it.
    windows::show(windows::kQuick);
    ASSERT_TRUE(wait_until([&] { return bar()->isVisible(); }));
    settle();
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("Something worth committing"));
    EXPECT_EQ(QApplication::focusWidget(), text());
}

TEST_F(QuickBarTest, FourCharactersCannotCommit) {
    // With an entry already staged, the length of the text is what holds the commit back: "Done"
    // has four characters and is refused, "Done." has five and is accepted.
    stage_directly("Earlier work");
    type(QStringLiteral("Done"));
    auto* controls = commit_controls();
    EXPECT_FALSE(controls->commit_button()->isEnabled());
    EXPECT_FALSE(controls->menu_button()->isEnabled());
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_Return, Qt::MetaModifier);
    settle();
    auto core_api = core();
    EXPECT_TRUE(core_api.commit_recent(10)->empty());
    type(QStringLiteral("Done."));
    EXPECT_TRUE(controls->commit_button()->isEnabled());
}

TEST_F(QuickBarTest, CommittingWithNothingStagedStagesTheTextFirst) {
    type(QStringLiteral("Shipped the export"));
    press(Qt::Key_Return, Qt::ControlModifier);
    // finish() judges the first record, so this also requires that the staging inside a commit
    // does not announce itself as a separate Stage action.
    ASSERT_TRUE(finish(Composer::Action::Commit));
    auto core_api = core();
    auto commits = core_api.commit_recent(10);
    ASSERT_TRUE(commits.ok());
    ASSERT_EQ(commits->size(), 1u);
    EXPECT_EQ((*commits)[0].summary, "Shipped the export");
    EXPECT_EQ((*commits)[0].client_log_ids.size(), 1u);
    EXPECT_TRUE(toast_shown(bar(), QStringLiteral("Committed on this device"),
                            QStringLiteral("1 items will be sent for scoring.")));
    EXPECT_TRUE(staged().empty()); // committed entries leave the staged list
    EXPECT_TRUE(wait_until([&] { return !bar()->isVisible(); }));
}

TEST_F(QuickBarTest, TheCommitTakesEveryStagedEntryAndKeepsTypeAndDomain) {
    for (const char* line : {"one", "two", "three"})
        stage_directly(line);
    // The bar's selection is every staged entry, read through its cache.
    m_contexts.back()->cache().on_focus();
    auto* controls = commit_controls();
    type(QStringLiteral("A summary of three"));
    // Waiting for the label makes sure the three entries have been read before the fourth is added
    // behind the bar's back.
    ASSERT_TRUE(wait_until([&] { return controls->commit_button()->text() == QStringLiteral("Commit 3"); }));

    controls->menu_button()->click();
    ASSERT_TRUE(wait_until([&] { return controls->menu_open(); }));
    for (QAction* action : controls->menu()->actions()) {
        if (action->data() == QStringLiteral("insight") || action->data() == QStringLiteral("research"))
            action->trigger();
    }
    // Triggering an action from code does not close the menu as a user's click would, so it is
    // closed explicitly.
    controls->menu()->close();
    // Staged elsewhere before the count is read again: the commit still takes every staged entry,
    // in staging order, as the list stands when it is made.
    stage_directly("four");
    controls->commit_button()->click();
    ASSERT_TRUE(finish(Composer::Action::Commit));

    auto core_api = core();
    auto commits = core_api.commit_recent(10);
    ASSERT_EQ(commits->size(), 1u);
    // Three entries counted by the button plus "four" make four. The typed text becomes the
    // summary and not a fifth entry; it is staged only when nothing else is.
    ASSERT_EQ((*commits)[0].client_log_ids.size(), 4u);
    EXPECT_EQ(*core_api.queue_count_staged(), 0);
    EXPECT_EQ((*commits)[0].commit_type, "insight");
    EXPECT_EQ((*commits)[0].domain, "research");
    EXPECT_EQ(composer()->state().commit_type(), QStringLiteral("insight"));
    EXPECT_EQ(composer()->state().domain(), QStringLiteral("research"));
    controls->refresh();
    for (QAction* action : controls->menu()->actions()) {
        // Headings and separators are menu actions too, but carry no checked state to compare.
        if (!action->isCheckable())
            continue;
        const bool chosen =
            action->data() == QStringLiteral("insight") || action->data() == QStringLiteral("research");
        EXPECT_EQ(action->isChecked(), chosen) << action->text().toStdString();
    }
    // As a screen reader reads the menu: named headings, then the items with their checked state.
    EXPECT_EQ(spoken_menu(controls->menu()),
              (QStringList{"heading: Type", "item: Output [unchecked]", "item: Insight (R&D) [checked]",
                           "separator", "heading: Domain", "item: Engineering [unchecked]",
                           "item: Research [checked]", "item: Operations [unchecked]",
                           "item: Finance & Legal [unchecked]", "item: Pitch & Growth [unchecked]"}));
}

TEST_F(QuickBarTest, AnOpenDialogKeepsTheFocusWhileTheBarIsHiddenAndShown) {
    // The bar hides when it loses the activation, so it has to be truly active before another
    // window can take it.
    bar()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar()));
    type(QStringLiteral("half a line"));
    views::LinkDialog* dialog = composer()->proofs()->link_dialog();
    dialog->open_dialog();
    QLineEdit* field = dialog->field();
    ASSERT_EQ(QApplication::focusWidget(), field);
    for (QChar ch : QStringLiteral("https://exa"))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);

    // Another window takes the activation: the bar hides and keeps its dialog open.
    QWidget other(nullptr, Qt::Window);
    other.resize(200, 100);
    // A failed assertion inside the lambda returns from the lambda only; the checks after the call
    // still run.
    const auto switch_away_and_back = [&] {
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_TRUE(wait_until([&] { return !bar()->isVisible(); }));
        EXPECT_TRUE(dialog->is_open());
        other.hide();
        windows::show(windows::kQuick);
        bar()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(bar()));
        settle();
    };
    switch_away_and_back();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(field->text(), QStringLiteral("https://exa"));
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("half a line"));

    // The control that last had the focus gets it back, not only the field.
    QTest::keyClick(field, Qt::Key_Tab);
    QWidget* moved = QApplication::focusWidget();
    // Without these two checks a Tab that moved nothing, or left the dialog, would make the second
    // round repeat the first or test the wrong control.
    ASSERT_NE(moved, field);
    ASSERT_TRUE(dialog->panel()->isAncestorOf(moved));
    switch_away_and_back();
    EXPECT_EQ(QApplication::focusWidget(), moved);

    // Escape closes the dialog and the text area has the keyboard again.
    QTest::keyClick(moved, Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return !dialog->is_open(); }));
    // One Escape closes one layer: the dialog goes and the bar stays, as with the open menu.
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), text());
}

// Needs no fixture, window or store: the text is worked out from the two arguments alone.
TEST(QuickBarConnection, ChipTexts) {
    struct Case {
        bool online;
        std::int64_t waiting;
        // No value means there is nothing to tell, which happens only when online with nothing
        // waiting. Offline with 3 waiting joins both parts; offline with 0 leaves the count out.
        std::optional<QString> text;
    } cases[] = {
        {true, 0, std::nullopt},
        {true, 3, QStringLiteral("3 waiting")},
        {false, 3, QStringLiteral("Offline, 3 waiting")},
        {false, 0, QStringLiteral("Offline")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickBarView::connection_text(c.online, c.waiting), c.text) << c.online << " " << c.waiting;
}

} // namespace
} // namespace wisp::testing
