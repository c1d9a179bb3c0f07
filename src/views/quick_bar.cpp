#include "views/quick_bar.h"

#include "client/cache/queries.h"
#include "client/server/online_status.h"
#include "platform/window_surface.h"
#include "startup/startup.h"
#include "views/composer/composer.h"
#include "views/focus_teller.h"
#include "views/proofs/proof_controls.h"
#include "views/quick_bar_texts.h"
#include "views/switchers/project_switcher.h"
#include "views/theme/shadow.h"
#include "views/theme/theme.h"
#include "views/widgets/chip.h"
#include "views/widgets/overlay_dialog.h"
#include "views/widgets/toast.h"
#include "views/window_context.h"

#include <QApplication>
#include <QBitmap>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace wisp::views {
namespace {

constexpr int kCardPadding = 8;
constexpr int kCardSpacing = 8;

client::ActiveWindow as_seen_by_rules(platform::WindowSurface::Active active) {
    switch (active) {
    case platform::WindowSurface::Active::ThisWindow:
        return client::ActiveWindow::ThisWindow;
    case platform::WindowSurface::Active::OtherOwnWindow:
        return client::ActiveWindow::OtherOwnWindow;
    case platform::WindowSurface::Active::OtherApplication:
        return client::ActiveWindow::OtherApplication;
    case platform::WindowSurface::Active::None:
        break;
    }
    return client::ActiveWindow::None;
}

} // namespace

std::optional<QString> QuickBarView::connection_text(bool online, std::int64_t waiting) {
    if (!online)
        return waiting > 0 ? ui_text(quick_bar_texts::kOfflineWaiting, int(waiting))
                           : ui_text(quick_bar_texts::kOffline);
    if (waiting > 0)
        return ui_text(quick_bar_texts::kWaiting, int(waiting));
    return std::nullopt;
}

QuickBarView::QuickBarView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_card(new QFrame(this)),
      m_online(new client::OnlineStatus(this, client::OnlineStatus::Follow::Later)) {
    setObjectName(QStringLiteral("quickBar"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(measures::kQuickMargin, measures::kQuickMargin, measures::kQuickMargin,
                               measures::kQuickMargin);
    column->addStretch(1);
    column->addWidget(m_card);

    // The card draws nothing itself: the view paints it with its shadow.
    m_card->setObjectName(QStringLiteral("quickCard"));
    // Toasts go into the see-through space above the card, never over it.
    keep_toasts_above(m_card);
    m_card->setAttribute(Qt::WA_TranslucentBackground);
    m_card->installEventFilter(this);
    auto* rows = new QVBoxLayout(m_card);
    rows->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    rows->setSpacing(kCardSpacing);

    m_composer = new Composer(context, Composer::Selection::EveryStaged, m_card);
    connect(m_composer, &Composer::escape_pressed, this,
            [this] { step_aside(client::BarTrigger::EscapeInText); });
    // A staged line: as soon as it is stored, before the lists are read again (a long list must
    // not keep the bar up). A commit: once it is done.
    connect(m_composer, &Composer::entry_stored, this,
            [this] { step_aside(client::BarTrigger::ActionSucceeded); });
    connect(m_composer, &Composer::action_finished, this, [this](Composer::Action action, bool ok) {
        if (ok && action != Composer::Action::Stage)
            step_aside(client::BarTrigger::ActionSucceeded);
    });
    rows->addWidget(m_composer);
    if (QWidget* problems = m_composer->problems_line()) {
        problems->setContentsMargins(8, 0, 8, 4);
        rows->addWidget(problems);
    }

    // The switcher reads the stored credentials (the system keychain, over D-Bus), which the bar
    // need not wait for to come up: it and the chip after it join the toolbar once the app is ready,
    // and the waiting count the chip shows is read from then on.
    startup::after_ready([self = QPointer<QuickBarView>(this)] {
        if (!self)
            return;
        self->m_projects = new ProjectSwitcher(self->m_context, ProjectSwitcher::Form::Compact, self->m_card);
        self->m_connection = new Chip(Role::Warning, self->m_card);
        self->m_connection->setObjectName(QStringLiteral("connectionChip"));
        self->m_connection->hide();
        self->m_composer->add_toolbar_item(self->m_projects);
        self->m_composer->add_toolbar_item(self->m_connection);
        self->follow_waiting_count();
        self->update_connection();
    });
    connect(m_online, &client::OnlineStatus::changed, this, [this] { update_connection(); });
    // The network information's plugin and its conversation with the system's network service
    // cost more than a quarter of building the bar; the bar counts as online until they are done.
    startup::after_ready([online = QPointer<client::OnlineStatus>(m_online)] {
        if (online)
            online->follow_system();
    });
    connect(&Theme::instance(), &Theme::changed, this, [this] { update(); });

    // Focus goes to the text area (or the open dialog) on every show and every time the window
    // gains focus.
    connect(&context, &WindowContext::shown, this, [this] {
        update_shape();
        focus_content();
    });
    connect(&context, &WindowContext::activated, this, [this] {
        update_shape();
        focus_content();
    });
    connect(&context, &WindowContext::deactivated, this, &QuickBarView::on_deactivated);
    // Asking the X server about the compositor and the active window can wait until the bar is
    // ready, or about to be shown.
    startup::after_ready([self = QPointer<QuickBarView>(this)] {
        if (self)
            (void)self->surface();
    });
    update_connection();
}

QuickBarView::~QuickBarView() = default;

platform::WindowSurface& QuickBarView::surface() {
    if (!m_surface) {
        m_surface = platform::WindowSurface::create();
        connect(m_surface.get(), &platform::WindowSurface::active_window_changed, this,
                &QuickBarView::on_active_window);
        connect(m_surface.get(), &platform::WindowSurface::compositing_changed, this,
                &QuickBarView::update_shape);
    }
    return *m_surface;
}

void QuickBarView::follow_waiting_count() {
    m_count = client::queries::pending_count(m_context.cache(), m_context.core(),
                                             [this](const client::CacheSnapshot& snapshot) {
                                                 if (snapshot.data && snapshot.data->is_number_integer())
                                                     m_waiting = snapshot.data->get<std::int64_t>();
                                                 update_connection();
                                             });
}

void QuickBarView::update_connection() {
    if (!m_projects)
        return; // not in the toolbar yet
    const auto text = connection_text(m_online->online(), m_waiting.value_or(0));
    m_connection->setVisible(text.has_value());
    if (!text)
        return;
    m_connection->set_role(m_online->online() ? Role::Warning : Role::Neutral);
    m_connection->set_text(*text);
}

void QuickBarView::focus_content() {
    if (!m_focus)
        m_focus = new FocusTeller(window(), this);
    m_focus->focus([this] {
        // A dialog left open when the bar was hidden keeps the keyboard: typing must not land in
        // the text under it.
        if (OverlayDialog* dialog = OverlayDialog::open_in(window()))
            dialog->take_focus();
        else
            m_composer->focus_text_area();
    });
}

void QuickBarView::step_aside(client::BarTrigger trigger, client::ActiveWindow active) {
    const OpenPopups open = m_context.open_popups();
    const client::BarSituation situation{trigger, open.menu, open.dialog, open.file_chooser, active};
    if (client::quick_bar_outcome(situation) == client::BarOutcome::Hide)
        (void)m_context.core().window_hide();
}

client::ActiveWindow QuickBarView::active_in_qt() const {
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return client::ActiveWindow::None;
    if (active == window() || active->parentWidget() == window() || window()->isAncestorOf(active))
        return client::ActiveWindow::ThisWindow;
    return client::ActiveWindow::OtherOwnWindow;
}

void QuickBarView::on_deactivated() {
    // Focus may move to a dialog of the bar's own: look once the move has settled.
    QTimer::singleShot(0, this, [this] {
        if (window()->isVisible())
            step_aside(client::BarTrigger::FocusLost, active_in_qt());
    });
}

void QuickBarView::on_active_window() {
    // The window manager activated a window while Qt may still think the bar is active (the
    // switch came during a key grab).
    if (!window()->isVisible())
        return;
    const auto active = surface().active_window();
    // The window manager gave the bar the focus but Qt saw no focus-in for it (shown again at once
    // after a hide, with no other window to take the focus meanwhile): typing would reach the text
    // area while Qt, and so a screen reader, counted no window as active.
    if (active == platform::WindowSurface::Active::ThisWindow && !window()->isActiveWindow()) {
        QApplication::setActiveWindow(window());
        return;
    }
    step_aside(client::BarTrigger::OtherWindowActivated, as_seen_by_rules(active));
}

void QuickBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(m_card->geometry());
    const Scheme scheme = Theme::instance().scheme();
    QPainterPath path;
    path.addRoundedRect(card, measures::kCardRadius, measures::kCardRadius);
    painter.fillPath(path, tokens(scheme).surface);
    // After the fill: the dark hairline lies inside the card's edge. The light layers lie outside
    // it, where a window shaped to the card shows nothing.
    if (surface().compositing() || scheme == Scheme::Dark)
        paint_overlay_shadow(painter, card, measures::kCardRadius, scheme);
}

void QuickBarView::mousePressEvent(QMouseEvent* event) {
    // The see-through column around the card.
    if (event->button() == Qt::LeftButton && !m_card->geometry().contains(event->position().toPoint())) {
        step_aside(client::BarTrigger::PressOutsideCard);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void QuickBarView::keyPressEvent(QKeyEvent* event) {
    // An Escape that no control handled; an open menu or dialog closes first, by its own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        step_aside(client::BarTrigger::EscapeUnhandled);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool QuickBarView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_card) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            // An empty part of the card drags the window.
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton && window()->windowHandle()) {
                window()->windowHandle()->startSystemMove();
                return true;
            }
            break;
        }
        case QEvent::Resize:
        case QEvent::Move:
            update_shape();
            update();
            break;
        default:
            break;
        }
    }
    // Without a compositor the window's shape follows the toasts too, or they would be cut away.
    if (watched == window() && event->type() == QEvent::ChildPolished) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && child->objectName() == QLatin1String("wisp-toast"))
            child->installEventFilter(this);
    } else if (watched->isWidgetType() && watched->objectName() == QLatin1String("wisp-toast")) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (surface().needs_shape())
                update_shape();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickBarView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    window()->installEventFilter(this);
    surface().watch(window()->windowHandle());
    surface().follow_compositor(true);
    update_shape();
}

void QuickBarView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_surface)
        m_surface->follow_compositor(false);
}

void QuickBarView::update_shape() {
    QWidget* top = window();
    QList<QRect> shape;
    const bool cut = surface().needs_shape();
    if (cut) {
        shape << top->rect() << QRect(m_card->mapTo(top, QPoint(0, 0)), m_card->size());
        for (QWidget* toast :
             top->findChildren<QWidget*>(QStringLiteral("wisp-toast"), Qt::FindDirectChildrenOnly)) {
            if (toast->isVisibleTo(top))
                shape << toast->geometry();
        }
    }
    // The same shape is not sent to the X server again: the bar is reshaped on every show and
    // activation, while its window is being mapped.
    if (m_shape == shape)
        return;
    m_shape = shape;
    if (!cut) {
        top->clearMask();
        update();
        return;
    }
    // Without a compositor see-through pixels show black: the window is cut to the card and any
    // toast above it.
    QBitmap bitmap(top->size());
    bitmap.fill(Qt::color0);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(shape[1], measures::kCardRadius, measures::kCardRadius);
    for (qsizetype i = 2; i < shape.size(); ++i)
        painter.drawRoundedRect(shape[i], 8, 8);
    painter.end();
    top->setMask(bitmap);
    update();
}

} // namespace wisp::views
