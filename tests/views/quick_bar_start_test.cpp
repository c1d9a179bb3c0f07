// The quick bar as the app builds it while it starts: what the bar does not show at first (the
// composer's two menus, its link row with the proof strip, the spinners of its busy buttons, the
// staged list behind the commit count)
// is left for after ready, or for the first show or first use when that comes sooner. Built late, it
// must read, name and take the keyboard exactly as a bar built at once.
//
// The steps are held for the rest of the process once held (as in the app), so this file is a test
// of its own, with one test.

#include "a11y_probe.h"
#include "view_fixture.h"

#include "client/composer/composer_state.h"
#include "startup/startup.h"
#include "views/composer/busy_button.h"
#include "views/composer/commit_controls.h"
#include "views/composer/composer.h"
#include "views/composer/link_row.h"
#include "views/proofs/proof_chips.h"
#include "views/proofs/proof_controls.h"
#include "views/quick_bar.h"
#include "views/switchers/project_switcher.h"
#include "views/widgets/chip.h"
#include "views/widgets/spinner.h"

#include <QAccessible>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace wisp::testing {
namespace {

using views::Composer;
using views::QuickBarView;

const QString kLinked = QStringLiteral("Fixed the redirect https://github.com/octo/app/pull/12");

// A subtree as assistive technology reads it: each object's role and name, indented by depth.
void spoken_tree(QAccessibleInterface* node, QStringList& out, int depth = 0) {
    if (!node || depth > 20)
        return;
    out << QString(depth * 2, u' ') + QString::number(node->role()) + u' ' + node->text(QAccessible::Name);
    for (int i = 0; i < node->childCount(); ++i)
        spoken_tree(node->child(i), out, depth + 1);
}

// Lines joined, so that a failure shows them as text.
std::string lines(const QStringList& list) {
    return list.join(u'\n').toStdString();
}

std::string spoken_tree(QWidget* root) {
    QStringList out;
    spoken_tree(QAccessible::queryAccessibleInterface(root), out);
    return lines(out);
}

// The controls of the composer's field group in the window's keyboard order (the project
// switcher, which joins the toolbar once the app is ready, left out), each by its accessible name
// or its text.
std::string keyboard_order(Composer* composer) {
    QStringList out;
    auto* group = composer->findChild<QWidget*>(QStringLiteral("composerFieldGroup"));
    QWidget* start = composer->window();
    QWidget* w = start;
    do {
        bool own = group->isAncestorOf(w);
        for (QWidget* up = w; own && up != group; up = up->parentWidget())
            own = !qobject_cast<views::ProjectSwitcher*>(up);
        if (own && (w->focusPolicy() & Qt::TabFocus)) {
            QString name = w->accessibleName();
            if (auto* button = qobject_cast<QAbstractButton*>(w); button && name.isEmpty())
                name = button->text();
            out << QString::fromLatin1(w->metaObject()->className()) + u' ' + name;
        }
        w = w->nextInFocusChain();
    } while (w && w != start);
    return lines(out);
}

views::LinkRow* link_row(Composer* composer) {
    return composer->findChild<views::LinkRow*>();
}

views::CommitControls* commit_controls(Composer* composer) {
    return composer->findChild<views::CommitControls*>();
}

// The Stage and Commit buttons with what they hold (the spinner each shows while busy).
std::string buttons_tree(Composer* composer) {
    return spoken_tree(composer->findChild<QPushButton*>(QStringLiteral("stageButton"))) + '\n' +
           spoken_tree(commit_controls(composer));
}

class QuickBarAtStartTest : public ViewTest {
protected:
    QWidget* bar() const { return windows::window(windows::kQuick); }

    void stage_directly(const std::string& text) {
        auto core_api = core();
        ASSERT_TRUE(core_api.stage_micro_log(client::new_uuid(), text, std::nullopt).ok());
    }
};

TEST_F(QuickBarAtStartTest, WhatIsHiddenAtFirstShowIsBuiltLaterAsIfAtOnce) {
    stage_directly("one");
    stage_directly("two");

    // Outside the app's start every step runs at once: the bar as it used to be built.
    QWidget eager_window;
    auto* eager = new QuickBarView(context(windows::kQuick), &eager_window);
    Composer* reference = eager->composer();
    EXPECT_EQ(commit_controls(reference)->commit_button()->text(), QStringLiteral("Commit 2"));
    const std::string empty_row = spoken_tree(link_row(reference));
    const std::string empty_order = keyboard_order(reference);
    const std::string buttons = buttons_tree(reference);
    reference->state().set_text(kLinked);
    const std::string linked_row = spoken_tree(link_row(reference));
    const std::string linked_order = keyboard_order(reference);
    const std::string commit_menu = lines(spoken_menu(commit_controls(reference)->menu()));
    const std::string proof_menu = lines(spoken_menu(reference->proofs()->menu()));
    EXPECT_NE(linked_row.find("Linked pull request octo/app#12"), std::string::npos) << linked_row;
    EXPECT_EQ(linked_order.substr(0, linked_order.find("\nQPushButton")),
              "wisp::views::ProofChipStrip Attached proof\nQToolButton Unlink octo/app#12\n"
              "QPlainTextEdit What did you just do?");

    // As the app starts: nothing hidden is built before ready, in the bar that will be shown
    // before the idle steps run nor in one that stays hidden until they have.
    startup::hold_until_ready();
    ASSERT_TRUE(startup::starting());
    auto* view = new QuickBarView(context(windows::kQuick));
    windows::set_content(windows::kQuick, view);
    QWidget hidden_window;
    auto* hidden = new QuickBarView(context(windows::kQuick), &hidden_window);
    for (Composer* c : {view->composer(), hidden->composer()}) {
        EXPECT_TRUE(c->findChildren<QMenu*>().isEmpty());
        EXPECT_TRUE(c->findChildren<views::Spinner*>().isEmpty());
        EXPECT_EQ(c->findChild<views::ProofChipStrip*>(), nullptr);
        EXPECT_FALSE(link_row(c)->built());
        EXPECT_EQ(commit_controls(c)->commit_button()->text(), QStringLiteral("Commit"));
    }
    Composer* composer = view->composer();

    // Shown before the idle steps ran: the row and the count are there before the bar is drawn.
    windows::show(windows::kQuick);
    EXPECT_TRUE(link_row(composer)->built());
    EXPECT_EQ(commit_controls(composer)->commit_button()->text(), QStringLiteral("Commit 2"));
    EXPECT_EQ(spoken_tree(link_row(composer)), empty_row);
    EXPECT_EQ(keyboard_order(composer), empty_order);
    EXPECT_EQ(buttons_tree(composer), buttons);
    ASSERT_TRUE(wait_until([&] { return bar()->isVisible(); }));
    bar()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar()));

    // A link typed: the chip and its Unlink button, named, right before the text for the keyboard.
    composer->focus_text_area();
    for (QChar ch : kLinked)
        QTest::sendKeyEvent(QTest::Click, composer->text_area(), Qt::Key_unknown, QString(ch),
                            Qt::NoModifier);
    ASSERT_EQ(composer->state().text(), kLinked);
    EXPECT_EQ(spoken_tree(link_row(composer)), linked_row);
    EXPECT_EQ(keyboard_order(composer), linked_order);
    QTest::keyClick(composer->text_area(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), link_row(composer)->unlink_button());
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Unlink octo/app#12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), composer->text_area());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), composer->proofs()->menu_button());

    // The menus, asked for before the idle steps ran, open and read as they did.
    views::CommitControls* commit = commit_controls(composer);
    commit->menu_button()->click();
    ASSERT_TRUE(wait_until([&] { return commit->menu_open(); }));
    EXPECT_EQ(lines(spoken_menu(commit->menu())), commit_menu);
    QTest::keyClick(commit->menu(), Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return !commit->menu_open(); }));
    static_cast<QPushButton*>(composer->proofs()->menu_button())->click();
    ASSERT_TRUE(wait_until([&] { return composer->proofs()->menu()->isVisible(); }));
    EXPECT_EQ(lines(spoken_menu(composer->proofs()->menu())), proof_menu);
    QTest::keyClick(composer->proofs()->menu(), Qt::Key_Escape);
    ASSERT_TRUE(wait_until([&] { return !composer->proofs()->menu()->isVisible(); }));

    // Once the app is ready the rest is built in idle time, and nothing built already is built
    // again.
    views::Chip* chip = link_row(composer)->chip();
    startup::begin_idle_steps();
    ASSERT_TRUE(wait_until([&] { return link_row(hidden->composer())->built(); }));
    settle(200);
    EXPECT_EQ(link_row(composer)->chip(), chip);
    EXPECT_EQ(composer->findChildren<views::ProofChipStrip*>().size(), 1);
    EXPECT_EQ(commit->findChildren<QMenu*>().size(), 1);
    EXPECT_EQ(spoken_tree(link_row(composer)), linked_row);
    EXPECT_EQ(keyboard_order(composer), linked_order);
    // The bar that stayed hidden.
    EXPECT_EQ(spoken_tree(link_row(hidden->composer())), empty_row);
    EXPECT_EQ(keyboard_order(hidden->composer()), empty_order);
    EXPECT_EQ(buttons_tree(hidden->composer()), buttons);
    EXPECT_EQ(commit_controls(hidden->composer())->commit_button()->text(), QStringLiteral("Commit 2"));
    EXPECT_EQ(commit_controls(hidden->composer())->findChildren<QMenu*>().size(), 1);
    EXPECT_EQ(lines(spoken_menu(commit_controls(hidden->composer())->menu())), commit_menu);
}

} // namespace
} // namespace wisp::testing
