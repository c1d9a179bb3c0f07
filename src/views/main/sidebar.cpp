/*
 * Builds the sidebar as a fixed-width column: a header, a scrolling part with the navigation, then
 * the sync status and the account button, which stay in place below it. Clicks change nothing
 * here; they only emit navigate(), and the owner answers by calling set_current() once the page is
 * chosen. The highlight therefore follows the page really shown, also when the change came from
 * elsewhere.
 */
#include "views/main/sidebar.h"

#include "views/main/account_button.h"
#include "views/main/header_bar.h"
#include "views/main/sync_status.h"
#include "views/main/texts.h"
#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/brand_mark.h"
#include "views/widgets/icons.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wisp::views {

namespace {

QPushButton* nav_button(const QString& text, Icon role, QWidget* parent) {
    auto* button = new QPushButton(icon(role), text, parent);
    button->setIconSize(QSize(16, 16));
    button->setProperty("nav", true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setProperty("separator", true);
    line->setFixedHeight(1);
    return line;
}

} // namespace

Sidebar::Sidebar(WindowContext& context, client::SyncController& controller, QWidget* parent)
    : QFrame(parent) {
    set_look(this, Surface::Sidebar);
    setFixedWidth(measures::kSidebarWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new HeaderBar(this);
#ifndef Q_OS_MACOS
    // The brand sits in the header here, while on macOS it becomes the first item of the scrolled
    // column.
    header->add_start(new BrandMark(header));
#endif
    layout->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Its controls take the focus; the area itself has nothing to say.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Stretches the column to the viewport, which gives the stretch under the navigation its spare
    // height. A window too low for the column scrolls it instead.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll);
    column->setProperty("transparent", true);
    auto* items = new QVBoxLayout(column);
    items->setContentsMargins(12, 0, 12, 12);
    items->setSpacing(16);
#ifdef Q_OS_MACOS
    auto* brand = new BrandMark(column);
    brand->setContentsMargins(8, 4, 8, 0);
    items->addWidget(brand);
#endif
    auto* nav = new QWidget(column);
    nav->setAccessibleName(ui_text(main_texts::kPrimary));
    mark_group(nav);
    auto* nav_layout = new QVBoxLayout(nav);
    nav_layout->setContentsMargins(0, 0, 0, 0);
    nav_layout->setSpacing(2);
    m_home = nav_button(ui_text(main_texts::kHome), Icon::House, nav);
    m_history = nav_button(ui_text(main_texts::kHistory), Icon::Clock, nav);
    m_settings = nav_button(ui_text(main_texts::kSettings), Icon::Gear, nav);
    nav_layout->addWidget(m_home);
    nav_layout->addWidget(m_history);
    nav_layout->addWidget(m_settings);
    items->addWidget(nav);
    items->addStretch(1);
    // QScrollArea::setWidget() turns the column's background fill on, so it has to run before the
    // fill is turned off below.
    scroll->setWidget(column);
    // One surface from top to bottom: the scrolled column shows the sidebar's own fill.
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    // The scroll area takes all the height left over, which keeps the sync status and the account
    // button at the bottom.
    layout->addWidget(scroll, 1);

    m_sync = new SyncStatus(context, controller, this);
    layout->addWidget(m_sync);
    auto* line = separator(this);
    layout->addWidget(line);
    m_account = new AccountButton(context, this);
    layout->addWidget(m_account);
    // isVisible() would be false here, as the sidebar itself is not on screen yet. isVisibleTo()
    // tells whether the button would show along with the sidebar, and presence_changed keeps the
    // line in step afterwards.
    line->setVisible(m_account->isVisibleTo(this));
    connect(m_account, &AccountButton::presence_changed, line, &QWidget::setVisible);

    connect(m_home, &QPushButton::clicked, this, [this] { emit navigate(Page::Home); });
    connect(m_history, &QPushButton::clicked, this, [this] { emit navigate(Page::History); });
    connect(m_settings, &QPushButton::clicked, this, [this] { emit navigate(Page::Settings); });
    connect(m_account, &AccountButton::settings_requested, this, [this] { emit navigate(Page::Settings); });
    // Gives the buttons their first look without emitting navigate().
    set_current(Page::Home);
}

// Emits nothing, so the owner can call it while handling navigate() without starting a loop.
void Sidebar::set_current(Page page) {
    m_current = page;
    // The current page's button is filled; screen readers hear "Current page" with it.
    const std::pair<QPushButton*, bool> buttons[] = {{m_home, page == Page::Home},
                                                     {m_history, page == Page::History},
                                                     {m_settings, page == Page::Settings}};
    // All three buttons are set each time, which also clears the previous one. For History, that
    // button gets Secondary and the description, while Home and Settings get Ghost and an empty
    // description.
    for (const auto& [button, current] : buttons) {
        set_variant(button, current ? Variant::Secondary : Variant::Ghost);
        button->setAccessibleDescription(current ? ui_text(main_texts::kCurrentPage) : QString());
    }
}

} // namespace wisp::views
