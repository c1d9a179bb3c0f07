// The main window's frame, offscreen: navigation, the sync status chip, the switchers and sign-in,
// through the real bridge and store and against the real stand-in server.
#include "a11y_probe.h"
#include "main_fixture.h"

#include "client/home/staged_list_model.h"
#include "client/server/account.h"
#include "client/server/sync_chip.h"
#include "client/server/sync_controller.h"
#include "platform/url_opener.h"
#include "views/composer/composer.h"
#include "views/history/history_page.h"
#include "views/home/home_page.h"
#include "views/home/staged_list.h"
#include "views/main/account_button.h"
#include "views/main/elided_label.h"
#include "views/main/sidebar.h"
#include "views/main/sync_status.h"
#include "views/menus/popup_menu.h"
#include "views/proofs/link_dialog.h"
#include "views/proofs/proof_controls.h"
#include "views/sign_in/sign_in_prompt.h"
#include "views/switchers/firm_switcher.h"
#include "views/switchers/project_switcher.h"
#include "views/switchers/switcher_button.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/widgets/empty_state.h"

#include <QAccessible>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace wisp;
using namespace wisp::views;
using wisp::testing::spoken_menu;
using wisp::testing::wait_until;

namespace {

// Asks the accessibility interface and not the widget's own property, so the result is what a
// screen reader gets, including a name Qt derives from the shown text. A widget without an
// interface gives an empty string.
QString accessible_name(QWidget* widget) {
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(widget);
    return a11y ? a11y->text(QAccessible::Name) : QString();
}

// The order of the helpers matters: credentials and server answers are set up before the window
// opens, because the window reads them while it starts. Entries staged later reach it only through
// a notice.
class MainWindowTest : public wisp::testing::MainWindowFixture {
protected:
    // Needs an open window: before `open_window` the pointer it goes through is null.
    SyncStatus& chip() { return *window->sidebar()->sync_status(); }

    // Signed in with nothing waiting: no run starts, the workspace loads.
    void open_signed_in() {
        // Credentials are saved before the window exists, so it starts signed in and never goes
        // through the prompt. The firm switcher's button appearing is taken as the sign that the
        // workspace has loaded.
        save_credentials();
        open_window();
        window->show();
        ASSERT_TRUE(wait_until([&] { return window->firm_switcher()->button()->isVisible(); }));
    }

    void answer(const char* method, const char* path, const Json& body) {
        server.fault(Json{{"method", method}, {"path", path}, {"status", 200}, {"body", body.dump()}});
    }
};

// Covers the requests that move the window and those that must leave it where it is.
TEST_F(MainWindowTest, NavigationRequestsShowOnlyTheirPages) {
    open_window();
    window->show();
    EXPECT_EQ(window->page(), MainWindowView::Page::Home);
    EXPECT_EQ(window->sidebar()->current(), Sidebar::Page::Home);
    EXPECT_EQ(window->sidebar()->home_button()->accessibleDescription(), QStringLiteral("Current page"));

    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "settings");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::Settings; }));
    EXPECT_TRUE(window->settings()->isVisible());
    EXPECT_TRUE(window->settings_heading()->isVisible());
    EXPECT_EQ(window->sidebar()->current(), Sidebar::Page::Settings);
    EXPECT_EQ(window->sidebar()->settings_button()->accessibleDescription(), QStringLiteral("Current page"));
    // Only one button may call itself the current page, so the mark has to leave Home when
    // Settings takes it.
    EXPECT_TRUE(window->sidebar()->home_button()->accessibleDescription().isEmpty());

    // Neither of these two names a page: "account" is not one, and an object is not accepted
    // although it holds "home". Both must be passed over without a change.
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "account");
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), Json{{"page", "home"}});
    // There is no change to wait for when nothing should happen, so the event loop is run by hand
    // to let both requests arrive before the page is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->page(), MainWindowView::Page::Settings);

    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "home");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::Home; }));
    // Home goes without the heading that Settings and History share.
    EXPECT_FALSE(window->settings_heading()->isVisible());
}

// Leaving an entry out lasts only as long as the visit: going to another page and back includes
// them all again.
TEST_F(MainWindowTest, ComingBackFromSettingsSelectsEveryEntryAgain) {
    stage("one");
    stage("two");
    open_window();
    window->show();
    auto& model = window->home()->model();
    ASSERT_TRUE(wait_until([&] { return model.rowCount() == 2; }));
    model.set_included(0, false);
    // No wait stands between the clicks and the checks, so the page change and the reset have to
    // happen within the clicks themselves.
    window->sidebar()->settings_button()->click();
    window->sidebar()->home_button()->click();
    EXPECT_TRUE(model.is_included(0));
    EXPECT_TRUE(model.is_included(1));
}

TEST_F(MainWindowTest, OfflineWithThreeWaitingReadsSo) {
    save_credentials();
    open_window();
    // Set before anything is staged, so the entries below are never met by an online window.
    window->sync().set_online(false);
    window->show();
    for (const char* text : {"a", "b", "c"})
        stage(text);
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return chip().chip()->text() == QStringLiteral("Offline, 3 waiting"); }));
    // Being offline is a normal state and not a failure, so the chip stays neutral; the danger
    // colour is kept for a failed run.
    EXPECT_EQ(chip().chip()->role(), Role::Neutral);
    // The notice about new entries must not start a run while the system reports offline, so the
    // run number is still 0.
    EXPECT_EQ(window->sync().current_run(), 0u);
    EXPECT_TRUE(chip().isVisible());

    // The system's word is advice: Retry still tries the server, and a server that answers is
    // reached although the system says offline.
    ASSERT_TRUE(chip().retry()->isVisible());
    // `set_online(false)` still holds here. Only the server's answer to this try can bring the
    // chip to Online.
    chip().retry()->click();
    ASSERT_TRUE(wait_until([&] { return chip().chip()->text() == QStringLiteral("Online"); }));
    EXPECT_EQ(chip().chip()->role(), Role::Success);
}

TEST_F(MainWindowTest, AFailedRunShowsItsMessageAndRetry) {
    // Applies to a single request ("times" is 1): the first run fails and the retry further down
    // gets the real answer. It is set before the window opens, so no earlier request can slip past
    // it.
    server.fault(Json{{"method", "GET"}, {"path", "/v1/auth/me"}, {"status", 500}, {"times", 1}});
    save_credentials();
    open_window();
    window->show();
    stage("waiting for the server");
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return chip().phase() == client::SyncPhase::Error; }));
    EXPECT_EQ(chip().chip()->text(), QStringLiteral("Sync error"));
    EXPECT_EQ(chip().chip()->role(), Role::Danger);
    ElidedLabel& message = *chip().message();
    // The message is checked through `full_text`, because the label's own `text` may be cut to fit
    // the sidebar.
    EXPECT_EQ(message.full_text(), QStringLiteral("Wisp API answered 500 on /v1/auth/me"));
    EXPECT_TRUE(message.isVisible());
    // A line of its own in the sidebar: the message is readable, not a few letters and "…".
    EXPECT_GE(message.width(), measures::kSidebarWidth - 24);
    // Only the beginning is compared, since the end may be cut; the status code has to be inside
    // the part that shows.
    EXPECT_TRUE(message.text().startsWith(QStringLiteral("Wisp API answered 500")))
        << message.text().toStdString();
    // The spoken name follows the shown text, even when that is cut.
    EXPECT_EQ(accessible_name(&message), message.text());
    ASSERT_TRUE(chip().retry()->isVisible());

    chip().retry()->click();
    ASSERT_TRUE(wait_until([&] { return chip().phase() == client::SyncPhase::Online; }));
    EXPECT_EQ(chip().chip()->text(), QStringLiteral("Online"));
    EXPECT_FALSE(chip().retry()->isVisible());
}

// Needs no main window, only a bare parent for the label. The rule checked is that tooltip and
// description hold the whole text just while the label is cut; otherwise they are empty, so a
// screen reader does not say the same thing twice.
TEST(ElidedLabelTest, NamedAsShownWithTheWholeTextAsTooltipAndDescriptionWhileCut) {
    QWidget window;
    // The parent on the stack owns the label and deletes it, so there is no delete here.
    auto* label = new ElidedLabel(&window);
    const QString whole = QStringLiteral("Wisp API answered 503 on /v1/firms/northwind/stage/batch");
    label->set_full_text(whole);
    // 80 pixels are far too few for this text, so the label has to cut it.
    label->resize(80, label->sizeHint().height());
    window.show();
    ASSERT_NE(label->text(), whole);
    // The cut is marked by the single ellipsis character, not by three dots.
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(accessible_name(label), label->text());
    EXPECT_EQ(label->toolTip(), whole);
    EXPECT_EQ(label->accessibleDescription(), whole);

    // Wide enough: the whole text shows, and nothing repeats it.
    label->resize(label->sizeHint().width() + 10, label->height());
    // This works only if `sizeHint` measures the whole text. Measured from the cut one, the label
    // would ask for too little room and could never grow back.
    EXPECT_EQ(label->text(), whole);
    EXPECT_EQ(accessible_name(label), whole);
    EXPECT_TRUE(label->toolTip().isEmpty());
    EXPECT_TRUE(label->accessibleDescription().isEmpty());
}

TEST_F(MainWindowTest, ARefusedKeySignsOutAndThePromptComesBack) {
    open_signed_in();
    EXPECT_FALSE(window->home()->prompt()->isVisible());
    // The key is revoked on the server alone, and the window does not know of it until its next
    // request is refused. That is why a sync is asked for right after.
    server.admin("POST", "/_admin/keys/revoke");
    window->sync().request_sync();
    ASSERT_TRUE(wait_until([&] { return window->home()->prompt()->isVisible(); }));
    // Everything that belongs to a signed-in user has to go along with the key: the chip, the
    // account button and the firm switcher.
    EXPECT_FALSE(chip().isVisible());
    EXPECT_FALSE(window->sidebar()->account_button()->isVisible());
    EXPECT_FALSE(window->firm_switcher()->isVisible());
}

TEST_F(MainWindowTest, BothSwitchersAreDisabledWhileAFirmSwitchIsUnderWay) {
    open_signed_in();
    FirmSwitcher& firm = *window->firm_switcher();
    ProjectSwitcher& project = *window->project_switcher();
    EXPECT_EQ(firm.button()->accessibleName(), QStringLiteral("Firm: Northwind Labs. Switch firm"));
    EXPECT_EQ(project.button()->accessibleName(), QStringLiteral("Project: API gateway. Switch project"));

    // Holds back the answer to the firm change for 600 ms, once. Without the delay the switch
    // could be over before the disabled buttons were seen.
    server.fault(Json{{"method", "PUT"}, {"path", "/v1/auth/active-firm"}, {"delayMs", 600}, {"times", 1}});
    firm.open_menu();
    ASSERT_TRUE(firm.menu_open());
    const auto items = firm.menu()->items();
    // `items()` gives the two firms without the "Firms" heading, which appears only in the spoken
    // form checked below: three lines there, two items here.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->title(), QStringLiteral("Personal"));
    EXPECT_EQ(items[0]->description(), QStringLiteral("Just you"));
    EXPECT_EQ(items[1]->title(), QStringLiteral("Northwind Labs"));
    EXPECT_EQ(items[1]->description(), QStringLiteral("/northwind"));
    EXPECT_TRUE(items[1]->checked());
    EXPECT_EQ(spoken_menu(firm.menu()), (QStringList{"heading: Firms", "item: Personal [unchecked]",
                                                     "item: Northwind Labs [checked]"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(firm.menu())->text(QAccessible::Name), "Switch firm");
    // Emits the item's signal directly, which stands for choosing it without needing mouse
    // positions in a popup.
    emit items[0]->activated();
    EXPECT_FALSE(firm.menu_open());
    // The disabled state is awaited first. Waiting only for an enabled button could succeed at
    // once, before the switch had begun.
    ASSERT_TRUE(wait_until([&] { return !firm.button()->isEnabled(); }));
    EXPECT_FALSE(project.button()->isEnabled());

    ASSERT_TRUE(wait_until([&] { return firm.button()->isEnabled(); }));
    // The name gets a wait of its own, so the test does not depend on it changing in the same step
    // as the button is enabled.
    ASSERT_TRUE(wait_until([&] { return firm.button()->name() == QStringLiteral("Personal"); }));
    EXPECT_EQ(project.button()->name(), QStringLiteral("No project"));
    EXPECT_TRUE(project.button()->isEnabled()); // sam's space offers side-notes
}

// The active firm is "gone", which is not in the list of firms, so there is no name to show and
// the switcher falls back to "Workspace".
TEST_F(MainWindowTest, AnUnknownActiveFirmReadsWorkspace) {
    answer(
        "GET", "/v1/auth/firms",
        Json{{"firms",
              Json::array({Json{{"slug", "northwind"}, {"name", "Northwind Labs"}, {"isPersonal", false}}})},
             {"activeFirmSlug", "gone"}});
    // Projects are asked for under the active slug, so this firm needs an answer as well, here one
    // without teams.
    answer("GET", "/v1/firms/gone/projects", Json{{"teams", Json::array()}, {"activeProjectId", nullptr}});
    open_signed_in();
    EXPECT_EQ(window->firm_switcher()->button()->name(), QStringLiteral("Workspace"));
}

// The same menu is read in two ways: as a flat list of projects across teams, and as spoken, where
// each team is a heading above its projects.
TEST_F(MainWindowTest, OnlyLiveProjectsWithARoleAreOffered) {
    open_signed_in();
    ProjectSwitcher& project = *window->project_switcher();
    project.open_menu();
    ASSERT_TRUE(project.menu_open());
    std::vector<QString> titles;
    for (MenuItem* item : project.menu()->items())
        titles.push_back(item->title());
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("API gateway"), QStringLiteral("Market study")}));
    EXPECT_EQ(spoken_menu(project.menu()),
              (QStringList{"heading: Platform", "item: API gateway [checked]", "heading: Research",
                           "item: Market study [unchecked]"}));
    // No item was activated, which would have closed the menu, so it is closed by hand.
    project.menu()->hide();
}

// Each project fails just one condition: "Old" has a role but is archived, "Theirs" is live but
// gives the user no role. The second is also the active project, and still must not be named or
// offered.
TEST_F(MainWindowTest, NoProjectOfferedShowsNoProjectDisabled) {
    answer("GET", "/v1/firms/*/projects",
           Json{{"teams",
                 Json::array({Json{{"id", "t"},
                                   {"name", "Platform"},
                                   {"projects", Json::array({Json{{"id", "p1"},
                                                                  {"slug", "old"},
                                                                  {"name", "Old"},
                                                                  {"archivedAt", "2025-01-01T00:00:00.000Z"},
                                                                  {"myRole", "owner"}},
                                                             Json{{"id", "p2"},
                                                                  {"slug", "theirs"},
                                                                  {"name", "Theirs"},
                                                                  {"archivedAt", nullptr},
                                                                  {"myRole", nullptr}}})}}})},
                {"activeProjectId", "p2"}});
    open_signed_in();
    ProjectSwitcher& project = *window->project_switcher();
    EXPECT_EQ(project.button()->name(), QStringLiteral("No project"));
    // "No project" alone does not disable the button: in the personal firm above it stays enabled,
    // because there is a project to pick. Here there is none.
    EXPECT_FALSE(project.button()->isEnabled());
}

// The whole device sign-in with the browser's part played by the test: the window asks for a code,
// the test approves it on the server's page, and the window finds out by itself.
TEST_F(MainWindowTest, ApprovingOnTheServersPageSignsTheWindowIn) {
    // A one-second device interval keeps the wait for the approval to be noticed short.
    server.admin("POST", "/_admin/config", Json{{"deviceIntervalSeconds", 1}});
    std::vector<std::string> opened;
    // Takes the place of the system browser: the address is noted down and nothing is opened. The
    // function refers to the local `opened`, which is why it is taken out again at the end.
    url_opener::set_open_function([&](const QUrl& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    });
    open_window();
    window->show();
    SignInPrompt& prompt = *window->home()->prompt();
    ASSERT_TRUE(wait_until([&] { return prompt.isVisible(); }));
    EXPECT_FALSE(chip().isVisible());
    EXPECT_FALSE(window->sidebar()->account_button()->isVisible());

    prompt.sign_in_button()->click();
    ASSERT_TRUE(wait_until([&] { return prompt.cancel_button()->isVisible(); }));
    const client::SignInState& state = context.account().sign_in_state();
    ASSERT_EQ(state.phase, client::SignInState::Phase::Waiting);
    // One click opens the page once, at the address held in the sign-in state.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], state.verification_url);

    // The user presses Approve on the page the browser opened.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(server.base() + "/device")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network.post(
        request, QByteArray("code=") + QByteArray::fromStdString(state.user_code).toPercentEncoding() +
                     QByteArray("&action=approve"));
    ASSERT_TRUE(wait_until([&] { return reply->isFinished(); }));
    // Checked before waiting for the window, so that a refused approval shows here and not as a
    // prompt that never closes.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    reply->deleteLater();

    // Nobody tells the window about the approval; it has to learn of it from the server and then
    // hide the prompt.
    ASSERT_TRUE(wait_until([&] { return !prompt.isVisible(); }));
    ASSERT_TRUE(wait_until([&] { return window->sidebar()->account_button()->button()->isVisible(); }));
    EXPECT_EQ(window->sidebar()->account_button()->button()->accessibleName(),
              QStringLiteral("Account @sam"));
    EXPECT_TRUE(chip().isVisible());
    // Removes the function that refers to `opened` before that vector ends with the test.
    url_opener::set_open_function({});
}

TEST_F(MainWindowTest, TheAccountMenuOpensSettingsAndSignsOut) {
    open_signed_in();
    AccountButton& account = *window->sidebar()->account_button();
    account.open_menu();
    auto items = account.menu()->items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->title(), QStringLiteral("Settings"));
    EXPECT_EQ(items[0]->description(), QStringLiteral("Shortcuts and account"));
    EXPECT_EQ(items[1]->title(), QStringLiteral("Export…"));
    EXPECT_EQ(items[2]->title(), QStringLiteral("Sign out"));
    EXPECT_TRUE(items[2]->danger());
    EXPECT_EQ(spoken_menu(account.menu()),
              (QStringList{"item: Settings", "item: Export…", "item: Sign out"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(account.menu())->text(QAccessible::Name), "Account");
    emit items[0]->activated();
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::Settings; }));

    account.open_menu();
    // The items are fetched again after the menu is reopened, so pointers from the first opening
    // are not used.
    items = account.menu()->items();
    emit items[2]->activated();
    ASSERT_TRUE(wait_until([&] { return !account.isVisible(); }));
    EXPECT_FALSE(chip().isVisible());
    // Two separate answers: `ok` says that reading the store worked, and the empty optional inside
    // says that no credentials are kept. Signing out has to remove them from the store, not just
    // change the window.
    auto stored = context.core().credentials_load();
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(stored->has_value());
}

// While a dialog is open, whatever brings the window or Home to the front must leave the keyboard
// in the dialog's field and not give it to the composer underneath.
TEST_F(MainWindowTest, AnOpenDialogOwnsTheFocusAndClosesWithItsPage) {
    open_window();
    window->show();
    window->activateWindow();
    // `focusWidget` gives nothing useful while the window is not active, so the focus checks have
    // to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Composer* composer = window->home()->composer();
    LinkDialog* dialog = composer->proofs()->link_dialog();
    dialog->open_dialog();
    QLineEdit* field = dialog->field();
    ASSERT_EQ(QApplication::focusWidget(), field);
    // Each character goes in as the text of an unknown key, so characters such as ":" and "/" need
    // no key code of their own.
    for (QChar ch : QStringLiteral("https://exa"))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);

    // Another application's window, then back: the dialog's field has the keyboard, not the
    // composer under it.
    QWidget other(nullptr, Qt::Window);
    // A window without a parent, so that it takes the activation away from the main window as
    // another application's would.
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Lets focus changes that are still queued take place, so the check sees where the focus
    // finally settles.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
    // Asked for Home while on Home, and shown by the core: the same.
    QSignalSpy shown(&context, &WindowContext::shown);
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "home");
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:shown"), nullptr);
    // The shown notice is sent after the request for Home, so waiting for its signal gives both a
    // chance to move the focus.
    ASSERT_TRUE(wait_until([&] { return shown.count() > 0; }));
    EXPECT_TRUE(dialog->is_open());
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QStringLiteral("m"),
                        Qt::NoModifier);
    EXPECT_EQ(field->text(), QStringLiteral("https://exam"));
    EXPECT_TRUE(composer->text_area()->toPlainText().isEmpty());

    // Another page closes it; the link dialog keeps its text for the next opening.
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "settings");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::Settings; }));
    EXPECT_FALSE(dialog->is_open());
    bus.emit_to(QStringLiteral("main"), QStringLiteral("wisp:navigate"), "home");
    ASSERT_TRUE(wait_until([&] { return window->page() == MainWindowView::Page::Home; }));
    // Closed by the page change, the dialog must not open again by itself on the way back.
    EXPECT_FALSE(dialog->is_open());
    // With no dialog open, arriving on Home gives the keyboard to the composer.
    EXPECT_EQ(QApplication::focusWidget(), composer->text_area());
    dialog->open_dialog();
    EXPECT_EQ(field->text(), QStringLiteral("https://exam"));
    dialog->close_dialog();
}

TEST_F(MainWindowTest, EachPageIsAsTallAsItsOwnContent) {
    open_window();
    // Smaller than the 1100 by 720 that `open_window` sets, so that Settings no longer fits and
    // has to scroll.
    window->resize(960, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QScrollBar* main_bar = window->main_area()->verticalScrollBar();
    HomePage* page = window->home();
    // Below the window's bottom edge, or scrolled out of the main area.
    auto on_screen = [&](QWidget* widget) {
        // `isVisible` alone stays true for a widget scrolled out of view, so its rectangle is also
        // mapped into the window and has to lie wholly inside it.
        const QRect shown(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && window->rect().contains(shown);
    };

    // First run: the empty state shows in the window, and nothing scrolls.
    ASSERT_TRUE(wait_until([&] { return page->list_area() == page->empty_state(); }));
    ASSERT_TRUE(wait_until([&] { return on_screen(page->empty_state()); }));
    // A maximum of 0 means that the scroll bar has no range, so the page fits.
    EXPECT_EQ(main_bar->maximum(), 0);

    // Settings is taller than the window: it scrolls in the main area, and takes its height along.
    window->show_page(MainWindowView::Page::Settings);
    ASSERT_TRUE(wait_until([&] { return main_bar->maximum() > 0; }));
    window->show_page(MainWindowView::Page::History);
    // The main area has to give up the height of Settings. If it kept that of the tallest page,
    // History would scroll over empty space.
    ASSERT_TRUE(wait_until([&] { return main_bar->maximum() == 0; }));
    EXPECT_TRUE(on_screen(window->history()));
    window->show_page(MainWindowView::Page::Home);
    ASSERT_TRUE(wait_until([&] { return main_bar->maximum() == 0; }));

    // A long list fills the rest of the page and scrolls on its own, the composer staying put.
    for (int i = 0; i < 200; ++i)
        stage("entry " + std::to_string(i));
    // One notice after all 200 entries is enough, since the window then reads the store as it
    // stands.
    notify_from_quick_bar();
    ASSERT_TRUE(wait_until([&] { return page->model().rowCount() == 200; }));
    StagedList* list = page->list();
    ASSERT_TRUE(wait_until([&] { return on_screen(list); }));
    EXPECT_EQ(main_bar->maximum(), 0);
    // The list scrolls inside itself while the main area does not; that is what keeps the composer
    // in view.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(on_screen(page->composer()));
    // Filling: the list ends within the page's padding of the window's bottom edge.
    EXPECT_GE(list->mapTo(window.get(), QPoint(0, list->height())).y(), window->height() - 40);
}

// Pins the composer's height from both sides: two lines must fit without scrolling, and a third
// must scroll and not make the field grow.
TEST_F(MainWindowTest, TheComposerShowsTwoLinesOfALongEntry) {
    open_window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QPlainTextEdit* text = window->home()->composer()->text_area();
    // The height is measured in lines of the font in use, because a fixed number of pixels would
    // hold for one font only.
    const int line = QFontMetrics(text->document()->defaultFont()).lineSpacing();
    EXPECT_GE(text->viewport()->height(), 2 * line);
    text->setPlainText(QStringLiteral("Reviewed the billing migration plan\nwith Ana and the finance team"));
    // The layout and the scroll bar's range may be updated through queued events, so these are run
    // before the range is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << "two lines need no scrolling";
    text->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QCoreApplication::processEvents();
    EXPECT_GT(text->verticalScrollBar()->maximum(), 0);
}

} // namespace
