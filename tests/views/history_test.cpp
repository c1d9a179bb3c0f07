// The History page in the main window, offscreen, through the real bridge and store: reaching it,
// the empty state, search as you type, unfolding a commit and "Copy as Markdown".
#include "main_fixture.h"

#include "client/history/history_model.h"
#include "views/history/history_page.h"
#include "views/history/history_view.h"
#include "views/home/home_page.h"
#include "views/main/sidebar.h"
#include "views/widgets/empty_state.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace wisp;
using namespace wisp::views;
using client::HistoryModel;
using wisp::testing::wait_until;

namespace {

// These tests never sign in: commits are written straight to the store through the context's core,
// so they stay local and unpublished, and each test decides whether that happens before or after
// the window opens.
class HistoryTest : public wisp::testing::MainWindowFixture {
protected:
    // Stages every text first, because a commit is made from the ids of staged entries and not
    // from their texts. The caller picks the commit id, so a test can look the commit up later. A
    // failed ASSERT in here ends only this helper, not the test that called it.
    void make_commit(const std::string& id, const std::string& summary, std::vector<std::string> entries,
                     std::vector<NewProof> proofs = {}) {
        std::vector<std::string> ids;
        for (const auto& text : entries)
            ids.push_back(stage(text));
        // Every commit gets the same "output" and "engineering"; the Markdown and spoken texts
        // checked further down rely on these two values.
        auto made =
            context.core().commit_create_local(NewCommit{id, summary, "output", "engineering", ids}, proofs);
        ASSERT_TRUE(made.ok()) << made.error();
    }

    // Opens the window and goes to History by the bus message. The checks are EXPECT because
    // ASSERT needs a function that returns void. The window has to be active, or the key presses
    // and focus checks of the callers would not work. The page returned belongs to the window and
    // goes away with it.
    views::HistoryPageView& open_history() {
        open_window();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "history");
        EXPECT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::History; }));
        views::HistoryPageView& page = *window->history();
        // Ends on a loaded model or on the empty state, whichever comes first; callers still wait
        // for the exact state they need.
        EXPECT_TRUE(
            wait_until([&] { return page.model().loaded() || page.list_area() == page.empty_state(); }));
        return page;
    }

    // Replaces the field's text with real key events, so the page sees an edit as a user makes it.
    // The old text is selected and removed first; with an empty `text` only that removal happens,
    // which is how a search is cleared.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    static QString clipboard() { return QGuiApplication::clipboard()->text(); }
};

TEST_F(HistoryTest, ReachedFromTheSidebarAndShowsTheEmptyState) {
    open_window();
    window->show();
    QPushButton* nav = window->sidebar()->history_button();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->text(), "History");
    QTest::mouseClick(nav, Qt::LeftButton);
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::History; }));
    EXPECT_EQ(window->sidebar()->current(), Sidebar::Page::History);
    // The current page is told to assistive tools through the button's description, not only by
    // its look.
    EXPECT_EQ(nav->accessibleDescription(), "Current page");
    EXPECT_TRUE(window->settings_heading()->isVisible());
    // History and Settings share this one heading widget: it reads "History" here and "Settings"
    // after the navigation below.
    EXPECT_EQ(window->settings_heading()->text(), "History");

    views::HistoryPageView& page = *window->history();
    ASSERT_TRUE(wait_until([&] { return page.list_area() == page.empty_state(); }));
    EXPECT_EQ(page.empty_state()->text(), "Nothing committed yet. Commits you make show here.");
    // With no commit shown there is nothing to copy, so the button is off.
    EXPECT_FALSE(page.copy_button()->isEnabled());
    EXPECT_EQ(page.search_field()->accessibleName(), "Search history");

    // Settings and Home are still reached as before; "history" is a page the core may ask for.
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "settings");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::Settings; }));
    EXPECT_EQ(window->settings_heading()->text(), "Settings");
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "history");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::History; }));
}

// The file is spoiled before the window opens, so the very first reads meet it. Both pages must
// then show the same failure text, and the file must come through byte for byte.
TEST_F(HistoryTest, ADamagedDatabaseShowsItsFailureOnHomeAndHistoryNeverAnEmptyState) {
    const QString file = QDir(qEnvironmentVariable("WISP_HOME_DIR")).filePath(QStringLiteral("queue.sqlite"));
    QByteArray noise(8192, '\0');
    // A fixed pattern of values from 0 to 250, the same on each run: it begins 13, 151, 38. That
    // is not how an SQLite file starts, so it is refused as not being a database.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    {
        // The inner block closes the file at its end, so all the bytes are written out before the
        // window reads them.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(noise);
    }
    const QString expected =
        QStringLiteral("Wisp cannot read its database.\nfile is not a database: %1 (the file is "
                       "damaged or is not a database)\n\nThe file is kept as it is. To "
                       "start afresh, quit Wisp and move the file away.")
            .arg(file);
    // Both pages read at once, each trying again for a few seconds before its read counts as failed.
    open_window();
    window->show();
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "history");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::History; }));
    views::HistoryPageView& page = *window->history();
    // Waits for anything other than the placeholder, not for the failure itself, so a wrong end
    // state shows up at the next comparison and not as a timeout.
    ASSERT_TRUE(wait_until([&] { return page.list_area() != page.placeholder(); }));
    EXPECT_EQ(page.list_area(), page.failure_state());
    EXPECT_EQ(page.failure_state()->text(), expected);

    // Home is checked without going to it: it has read the store as well, although History is the
    // page on show.
    views::HomePage& start = *window->home();
    ASSERT_TRUE(wait_until([&] { return start.list_area() != start.placeholder(); }));
    EXPECT_EQ(start.list_area(), start.failure_state());
    EXPECT_EQ(start.failure_state()->text(), expected);

    // Neither the repeated reads nor showing the failure may repair, replace or empty the file.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), noise);
}

// One long walk in which each step starts from the state the last one left: the search text, the
// unfolded commit and the picked commits all carry over.
TEST_F(HistoryTest, SearchUnfoldAndCopyAsMarkdown) {
    make_commit(
        "c-login", "Fixed the login redirect", {"traced the cookie", "wrote the test"},
        {NewProof{"p1", "github_pr", "https://github.com/octo/app/pull/12", std::nullopt, std::nullopt}});
    make_commit("c-billing", "Wrote the billing plan", {"drafted the rollout"});
    views::HistoryPageView& page = open_history();
    ASSERT_TRUE(wait_until([&] { return page.list_area() == page.view(); }));
    HistoryModel& model = page.model();
    ASSERT_EQ(model.day_count(), 1);
    // Top-level rows are days, so commits are looked up by id through `commit_index` and not by
    // row.
    EXPECT_EQ(model.index(0, 0).data().toString(), "Today");
    EXPECT_EQ(model.commit_count(), 2);
    EXPECT_TRUE(page.copy_button()->isEnabled());

    // Every shown day, newest first.
    QGuiApplication::clipboard()->clear();
    // The clipboard was emptied just before, so what is read back comes from this click.
    QTest::mouseClick(page.copy_button(), Qt::LeftButton);
    QString copied = clipboard();
    EXPECT_TRUE(copied.startsWith("# Wisp history\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("Commit **Wrote the billing plan** · output · engineering · _pending_"))
        << copied.toStdString();
    // The billing commit was made second, so it has to come first. A missing "login" would give -1
    // and fail here too.
    EXPECT_LT(copied.indexOf("billing"), copied.indexOf("login"));

    // Typing narrows the list at once; a search with no match says so.
    type(page.search_field(), "cookie");
    // "cookie" stands only in an entry of c-login, not in its summary, so this match shows that
    // the search reads entries as well.
    ASSERT_TRUE(wait_until([&] { return model.commit_count() == 1; }));
    EXPECT_EQ(model.commit_ids(), std::vector<std::string>{"c-login"});
    type(page.search_field(), "nowhere to be found");
    ASSERT_TRUE(wait_until([&] { return page.list_area() == page.no_match(); }));
    EXPECT_EQ(page.no_match()->text(), "No commits match your search.");
    EXPECT_FALSE(page.copy_button()->isEnabled());
    type(page.search_field(), "login");
    ASSERT_TRUE(wait_until([&] { return page.list_area() == page.view() && model.commit_count() == 1; }));

    // Down from the search goes to the commit; Enter unfolds it: entries and proof, named.
    HistoryView* view = page.view();
    QTest::keyClick(page.search_field(), Qt::Key_Down);
    ASSERT_TRUE(view->hasFocus());
    const QModelIndex login = model.commit_index("c-login");
    EXPECT_EQ(view->currentIndex(), login);
    EXPECT_FALSE(view->isExpanded(login));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(view->isExpanded(login));
    // Two entries and one proof: rows 0 and 1 are the entries, row 2 is the proof.
    ASSERT_EQ(model.rowCount(login), 3);
    EXPECT_EQ(model.index(0, 0, login).data(Qt::AccessibleTextRole).toString(), "Entry, traced the cookie");
    EXPECT_EQ(model.index(2, 0, login).data(Qt::AccessibleTextRole).toString(), "Proof, octo/app#12");
    EXPECT_EQ(login.data(Qt::AccessibleTextRole).toString(),
              "Fixed the login redirect, Output, Engineering, Waiting to publish");
    // Moving about selects nothing: the copy is still of the shown days (here: the search's).
    QTest::keyClick(view, Qt::Key_Down);
    // The current row and the picked commits are kept apart, otherwise walking the list with the
    // arrow keys would narrow the copy.
    EXPECT_TRUE(view->selected_commits().empty());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    copied = clipboard();
    EXPECT_TRUE(copied.contains("Fixed the login redirect")) << copied.toStdString();
    EXPECT_FALSE(copied.contains("billing")) << copied.toStdString();
    // The underscore is escaped so that Markdown does not take it for emphasis; the doubled
    // backslash in the literal is one in the text.
    EXPECT_TRUE(copied.contains("github\\_pr: <https://github.com/octo/app/pull/12>"))
        << copied.toStdString();

    // Stays unfolded across a new search that still holds it.
    type(page.search_field(), "");
    ASSERT_TRUE(wait_until([&] { return model.commit_count() == 2; }));
    // The index is asked for again: `login` was taken before the rows changed, and a plain
    // QModelIndex must not be kept across that.
    EXPECT_TRUE(view->isExpanded(model.commit_index("c-login")));

    // Ctrl+Space picks commits: the copy takes only those.
    view->setFocus();
    view->setCurrentIndex(model.commit_index("c-billing"));
    QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(view->selected_commits(), std::vector<std::string>{"c-billing"});
    EXPECT_EQ(page.copy_button()->accessibleDescription(), "Copies the selected commit");
    QTest::mouseClick(page.copy_button(), Qt::LeftButton);
    copied = clipboard();
    EXPECT_TRUE(copied.contains("Wrote the billing plan"));
    // c-login is still shown in the list, so its absence here proves that picked commits win over
    // the shown days.
    EXPECT_FALSE(copied.contains("login"));
    // Escape lets go of them.
    view->setFocus();
    // The view was given the focus again because the click on the button may have taken it, and
    // Escape is meant for the view.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(view->selected_commits().empty());
}

TEST_F(HistoryTest, ADayRangeNarrowsAndANewCommitShowsOnReturn) {
    make_commit("c-1", "First", {"one"});
    views::HistoryPageView& page = open_history();
    ASSERT_TRUE(wait_until([&] { return page.model().commit_count() == 1; }));

    // Today holds it; the range is a choice of the keyboard too.
    page.range_box()->setCurrentIndex(page.range_box()->findText("Today"));
    // The filter is read without a wait, so it has to change together with the box; only the
    // model's reading may come later.
    ASSERT_TRUE(page.filter().from.has_value());
    ASSERT_TRUE(wait_until([&] { return page.model().commit_count() == 1; }));
    page.range_box()->setCurrentIndex(page.range_box()->findText("All days"));
    EXPECT_FALSE(page.filter().from.has_value());

    // A commit made meanwhile (the quick bar's) shows when the notice comes.
    make_commit("c-2", "Second", {"two"});
    // `make_commit` writes to the store behind the window's back; this notice, naming entries and
    // commits, is what makes the open page read again.
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return page.model().commit_count() == 2; }));
    // Newest first, so the commit made last leads the list.
    EXPECT_EQ(page.model().commit_ids().front(), "c-2");
}

} // namespace
