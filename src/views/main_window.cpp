/*
 * Builds the main window's content, with the sidebar beside a column of header, scrolling pages
 * and toast room, and moves between the pages. Sidebar clicks and navigation events from the bus
 * both end in show_page(), which keeps the page stack, the sidebar's highlight and the header in
 * step. Home is built at once, History on first need, and Settings on first need or when startup
 * allows. Activation, showing and page changes in an active window lead to focus_content(), which
 * decides where the keyboard goes.
 */
#include "views/main_window.h"

#include "client/server/sync_controller.h"
#include "events/event_bus.h"
#include "startup/startup.h"
#include "views/focus_teller.h"
#include "views/history/history_page.h"
#include "views/home/home_page.h"
#include "views/main/drag_region.h"
#include "views/main/header_bar.h"
#include "views/main/page_stack.h"
#include "views/main/quick_stage_hint.h"
#include "views/main/sidebar.h"
#include "views/main/texts.h"
#include "views/settings/settings_page.h"
#include "views/switchers/firm_switcher.h"
#include "views/switchers/project_switcher.h"
#include "views/theme/fonts.h"
#include "views/theme/looks.h"
#include "views/theme/tokens.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/icon_button.h"
#include "views/widgets/overlay_dialog.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wisp::views {

namespace {

// The payload is a page name as on_navigate() knows it: "home", "history" or "settings".
const QString kNavigate = QStringLiteral("wisp:navigate");

// The sidebar and the window each have their own Page enum. This function and window_page() must
// stay each other's inverse, or the highlight would differ from the page shown.
Sidebar::Page sidebar_page(MainWindowView::Page page) {
    switch (page) {
    case MainWindowView::Page::Home:
        return Sidebar::Page::Home;
    case MainWindowView::Page::History:
        return Sidebar::Page::History;
    case MainWindowView::Page::Settings:
        break;
    }
    return Sidebar::Page::Settings;
}

MainWindowView::Page window_page(Sidebar::Page page) {
    switch (page) {
    case Sidebar::Page::Home:
        return MainWindowView::Page::Home;
    case Sidebar::Page::History:
        return MainWindowView::Page::History;
    case Sidebar::Page::Settings:
        break;
    }
    return MainWindowView::Page::Settings;
}

} // namespace

// The caller owns the controller. The sidebar's sync status keeps a plain reference to it, so the
// controller has to outlive the view.
std::unique_ptr<client::SyncController> make_sync_controller(WindowContext& context) {
    auto sync = std::make_unique<client::SyncController>(context.core(), context.api(), context.cache(),
                                                         context.clock());
    sync->set_account(&context.account());
    sync->set_event_bus(&context.bus(), context.label());
    return sync;
}

MainWindowView::MainWindowView(WindowContext& context, client::SyncController& sync, QWidget* parent)
    : QWidget(parent), m_context(context), m_sync(sync) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sidebar = new Sidebar(context, m_sync, this);
    layout->addWidget(m_sidebar);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setProperty("separator", true);
    separator->setFixedWidth(1);
    layout->addWidget(separator);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout->addWidget(content, 1);

    m_header = new HeaderBar(content);
    // Home's items: the switchers decide themselves whether they show.
    m_home_items = new QWidget(m_header);
    auto* home_items = new QHBoxLayout(m_home_items);
    home_items->setContentsMargins(0, 0, 0, 0);
    home_items->setSpacing(8);
    m_firm = new FirmSwitcher(context, m_home_items);
    m_slash = new QLabel(QStringLiteral("/"), m_home_items);
    set_look(m_slash, Tone::Muted);
    m_project = new ProjectSwitcher(context, ProjectSwitcher::Form::Full, m_home_items);
    home_items->addWidget(m_firm);
    home_items->addWidget(m_slash);
    home_items->addWidget(m_project);
    DragRegion::install(m_home_items);
    m_heading = new QLabel(ui_text(main_texts::kSettings), m_header);
    set_look(m_heading, TextSize::Sm);
    // Changes a copy of the label's own font, so that only size and weight differ from it.
    QFont heading = m_heading->font();
    heading.setPixelSize(rem_to_px(rem::kSmall));
    heading.setWeight(QFont::DemiBold);
    m_heading->setFont(heading);
    DragRegion::install(m_heading);
    // Both stand at the start of the bar, and show_page() shows one or the other. The heading is a
    // QLabel itself, so add_start() marks it as a heading; the switchers' container is not, and
    // its "/" stays plain text.
    m_header->add_start(m_home_items);
    m_header->add_start(m_heading);
    m_hint = new QuickStageHint(context, m_header);
    m_header->add_end(m_hint);
#ifndef Q_OS_MACOS
    auto* hide = new IconButton(Icon::Cross, ui_text(main_texts::kHideWindow), m_header);
    hide->setToolTip(ui_text(main_texts::kHideWindow));
    client::CoreApi* core = &context.core();
    // Asks the core to hide the window instead of hiding the widget here; the result is dropped.
    connect(hide, &QToolButton::clicked, this, [core] { (void)core->window_hide(); });
    m_header->add_end(hide);
    m_hide = hide;
#endif
    column->addWidget(m_header);

    m_scroll = new QScrollArea(content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The main area grows with the viewport but not below its minimum size, so a page that needs
    // more height scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* main_area = new QWidget(m_scroll);
    auto* main_layout = new QVBoxLayout(main_area);
    main_layout->setContentsMargins(measures::kMainPadding, 0, measures::kMainPadding,
                                    measures::kMainPadding);
    m_pages = new PageStack(main_area);
    mark_plain(m_pages);
    main_layout->addWidget(m_pages, 1);
    m_scroll->setWidget(main_area);
    column->addWidget(m_scroll, 1);
    // Toasts get a strip of their own below the pages, so that they cover no row or field.
    column->addWidget(make_toast_room(content));

    // The first page added becomes the stack's current one, so Home has to come before the others.
    m_home = new HomePage(context, m_pages);
    m_pages->addWidget(m_home);
    // Settings is rarely the first thing wanted: it waits for idle time or its first showing.
    startup::after_ready([self = QPointer<MainWindowView>(this)] {
        // The view may be gone by the time this runs; the QPointer is null then. If Settings has
        // been shown already, the call finds the page built and does nothing more.
        if (self)
            self->ensure_settings();
    });

    connect(m_sidebar, &Sidebar::navigate, this,
            [this](Sidebar::Page page) { show_page(window_page(page)); });
    // The "/" stands between the switchers once the workspace has loaded.
    client::WorkspaceControls& controls = context.workspace_controls();
    auto update_slash = [this, &controls] { m_slash->setVisible(controls.view().has_value()); };
    connect(&controls, &client::WorkspaceControls::changed, this, update_slash);

    context.bus().listen(context.label(), kNavigate, this, [this](const Json& payload) {
        // A payload that is not a string is dropped, as reading it as one would throw.
        if (payload.is_string())
            on_navigate(QString::fromStdString(payload.get<std::string>()));
    });
    // Gaining focus and being shown by the core put the keyboard in the composer, or in the open
    // dialog (the context has the cache read the staged list and the waiting count again on focus).
    connect(&context, &WindowContext::activated, this, &MainWindowView::focus_content);
    connect(&context, &WindowContext::shown, this, &MainWindowView::focus_content);

    show_page(Page::Home);
    // The connection above reports only later changes, so this call covers a workspace that has
    // loaded already.
    update_slash();
}

MainWindowView::~MainWindowView() = default;

// Builds the page if need be, so callers get a page even before Settings was first shown.
QWidget* MainWindowView::settings() {
    return ensure_settings();
}

SettingsPage* MainWindowView::ensure_settings() {
    if (!m_settings) {
        m_settings = new SettingsPage(m_context, m_pages);
        // Home is current by now, so the stack adds the new page hidden and an early build does
        // not disturb what is on screen.
        m_pages->addWidget(m_settings);
    }
    return m_settings;
}

HistoryPageView* MainWindowView::history() {
    return ensure_history();
}

// Has no idle-time build as Settings does: the page is made when it is first shown or asked for
// through history().
HistoryPageView* MainWindowView::ensure_history() {
    if (!m_history) {
        m_history = new HistoryPageView(m_context, m_pages);
        m_pages->addWidget(m_history);
    }
    return m_history;
}

void MainWindowView::show_page(Page page) {
    // A dialog belongs to the page it was opened on (the link dialog keeps its text for the next
    // opening).
    if (page != m_page)
        OverlayDialog::close_all_in(window());
    // Has to be worked out before m_page is overwritten. Going from History to Home gives true and
    // calls shown_again(); asking for Home while on Home gives false.
    const bool again = page != m_page && page == Page::Home;
    m_page = page;
    const bool home = page == Page::Home;
    QWidget* shown = m_home;
    if (page == Page::History)
        shown = ensure_history();
    else if (page == Page::Settings)
        shown = ensure_settings();
    // If the old page held the focus, the stack moves it to the new page; focus_content() below
    // may then choose a better place.
    m_pages->setCurrentWidget(shown);
    m_sidebar->set_current(sidebar_page(page));
    m_home_items->setVisible(home);
    // On Home the text becomes "Settings" too, but the next line hides the heading.
    m_heading->setText(ui_text(page == Page::History ? main_texts::kHistory : main_texts::kSettings));
    m_heading->setVisible(!home);
    if (again)
        m_home->shown_again();
    // Runs on each request for History, even when it is already the current page. m_history is set
    // by then, since ensure_history() ran above.
    if (page == Page::History)
        m_history->shown();
    // An inactive window is left alone; its focus is placed when activated or shown arrives.
    if (isActiveWindow())
        focus_content();
}

// The comparison is exact, so "Home" with a capital is ignored as well.
void MainWindowView::on_navigate(const QString& page) {
    if (page == QLatin1String("home"))
        show_page(Page::Home);
    else if (page == QLatin1String("history"))
        show_page(Page::History);
    else if (page == QLatin1String("settings"))
        show_page(Page::Settings);
    // Anything else is not a page of ours.
}

// Onto the first control of a page that Tab would reach, as Home and History put it on theirs: a
// focus left on the sidebar's button tells a screen reader nothing of the page shown.
void MainWindowView::focus_first_in(QWidget* page) {
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the page. If nothing fits, the focus stays where it was.
    for (QWidget* next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        // Widgets outside the page are on the ring too and are skipped. The policy is tested as a
        // bit: StrongFocus, 11, contains TabFocus, 1, and passes, while ClickFocus, 2, does not.
        if (page->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
            next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainWindowView::focus_content() {
    // Made on first use, when window() is looked up, and kept for later calls.
    if (!m_focus)
        m_focus = new FocusTeller(window(), this);
    // The order of the checks matters, with an open dialog ahead of the pages. Home puts the
    // keyboard in the composer each time. History and Settings do so only when the focus lies
    // outside them, so coming back to the window does not pull the user out of a field; with no
    // focus widget at all, isAncestorOf() is false and the focus is set.
    m_focus->focus([this] {
        // An open dialog keeps the keyboard: what is typed must not land in the page under it.
        if (OverlayDialog* dialog = OverlayDialog::open_in(window()))
            dialog->take_focus();
        else if (m_page == Page::Home)
            m_home->focus_composer();
        else if (m_page == Page::History && m_history &&
                 !m_history->isAncestorOf(QApplication::focusWidget()))
            m_history->focus_search();
        else if (m_page == Page::Settings && m_settings &&
                 !m_settings->isAncestorOf(QApplication::focusWidget()))
            focus_first_in(m_settings);
    });
}

} // namespace wisp::views
