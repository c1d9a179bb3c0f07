/*
 * Shows a dialog as a child widget stretched over its window: the outer widget is the backdrop,
 * and an embedded QDialog holds the heading, the close button and the caller's content. Opening
 * moves it onto the anchor's window, places the panel and sets the focus; an event filter places
 * it again when sizes change. The close button calls close_dialog directly, while Escape and a
 * press on the backdrop get there through the panel's finished signal. In a window cut to a mask,
 * the panel's rectangle is added to the mask while the dialog is open.
 */
#include "views/widgets/overlay_dialog.h"

#include "views/theme/looks.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/icons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wisp::views {
namespace {

constexpr int kMargin = 16;

} // namespace

OverlayDialog::OverlayDialog(QWidget* anchor, const PlacementProfile& profile, const QString& heading,
                             const QString& close_name, int max_width)
    : QWidget(anchor), m_anchor(anchor), m_profile(profile), m_max_width(max_width) {
    setAttribute(Qt::WA_NoSystemBackground);
    // An explicit hide keeps the dialog from appearing along with its parent; is_open relies on
    // this state too.
    hide();

    // A QDialog as the panel: assistive technology reads it as a dialog named by its heading, and
    // it brings Escape and the default button with it.
    m_panel = new QDialog(this);
    // A QDialog is a window of its own by default, even with a parent; this makes it an ordinary
    // child that can lie inside the backdrop.
    m_panel->setWindowFlags(Qt::Widget);
    m_panel->setProperty("overlayPanel", true); // the rounded surface below paints it
    m_panel->setWindowTitle(heading);
    m_panel->setAccessibleName(heading);
    auto* panel_layout = new QVBoxLayout(m_panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    auto* surface = new QFrame(m_panel);
    set_look(surface, Surface::Overlay);
    panel_layout->addWidget(surface);

    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(heading, surface);
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    title->setAccessibleName(heading);
    mark_heading(title);
    head->addWidget(title, 1);
    auto* close = new QPushButton(surface);
    close->setIcon(icon(Icon::Cross));
    close->setAccessibleName(close_name);
    close->setToolTip(close_name);
    // Push buttons in a QDialog are auto-default, so Enter in a field could otherwise press the
    // close button.
    close->setAutoDefault(false);
    close->setProperty("iconOnly", true);
    set_variant(close, Variant::Ghost);
    head->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(head);
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    layout->addLayout(m_body, 1);

    m_panel->installEventFilter(this);
    connect(close, &QPushButton::clicked, this, &OverlayDialog::close_dialog);
    connect(m_panel, &QDialog::finished, this, &OverlayDialog::close_dialog);
}

void OverlayDialog::open(QWidget* focus) {
    if (!m_anchor)
        return;
    QWidget* window = m_anchor->window();
    // The anchor may sit in another window than at the last opening, so the filter moves along
    // with the parent. setParent hides the widget, which is why showing comes after it.
    if (parentWidget() != window) {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        setParent(window);
        window->installEventFilter(this);
    }
    // Rejecting the panel hides the panel itself, not just the backdrop, so it has to be shown
    // again on each opening.
    m_panel->show();
    show();
    raise();
    place();
    m_first_focus = focus ? focus : m_panel;
    m_first_focus->setFocus(Qt::PopupFocusReason);
}

void OverlayDialog::take_focus() {
    if (!is_open())
        return;
    // The panel remembers its last focused descendant even while the focus was elsewhere.
    QWidget* target = m_panel->focusWidget();
    // The remembered control may since have been hidden, disabled or moved out. The panel itself
    // fails the ancestor test as well, and then the control focused on opening is used, or the
    // panel if that one is gone.
    if (!target || !m_panel->isAncestorOf(target) || !target->isVisible() || !target->isEnabled())
        target = m_first_focus ? m_first_focus.data() : m_panel;
    target->setFocus(Qt::OtherFocusReason);
}

OverlayDialog* OverlayDialog::open_in(QWidget* window) {
    if (!window)
        return nullptr;
    // Opening raises a dialog, which puts it last among the window's children.
    const QObjectList& children = window->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* dialog = qobject_cast<OverlayDialog*>(*it);
        if (dialog && dialog->is_open())
            return dialog;
    }
    return nullptr;
}

// Each round hides the dialog it found, so the next search passes it by. A slot on closed that
// opens another dialog over the same window prolongs the loop.
void OverlayDialog::close_all_in(QWidget* window) {
    while (OverlayDialog* dialog = open_in(window))
        dialog->close_dialog();
}

void OverlayDialog::close_dialog() {
    if (!is_open())
        return;
    // Hidden before the signal goes out, so slots see the dialog as closed, and a second call on
    // the way returns early.
    hide();
    unshape();
    emit closed();
}

void OverlayDialog::shape() {
    // A window cut to its content (the quick bar without a compositor) must let the panel show.
    QWidget* window = parentWidget();
    if (!window || window->mask().isEmpty())
        return;
    // An empty m_shaped means the mask is still the window's own. It is saved only then, so when
    // the panel is placed again its new rectangle joins the original shape and earlier ones don't
    // pile up.
    if (m_shaped.isEmpty())
        m_before = window->mask();
    m_shaped = m_panel->geometry();
    window->setMask(m_before.united(m_shaped));
}

void OverlayDialog::unshape() {
    QWidget* window = parentWidget();
    if (m_shaped.isEmpty() || !window)
        return;
    // Works on the current mask and puts back what the window itself had under the panel. With a
    // window shape from 0 to 100 down and a panel from 60 to 160, the strip 60 to 160 goes and 60
    // to 100 returns.
    if (!window->mask().isEmpty())
        window->setMask(window->mask().subtracted(m_shaped).united(m_before.intersected(m_shaped)));
    m_shaped = QRect();
    m_before = QRegion();
}

void OverlayDialog::place() {
    QWidget* window = parentWidget();
    if (!window)
        return;
    setGeometry(window->rect());
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int width = std::min(m_max_width, area.width());
    int max_height = area.height();
    if (m_profile.max_dialog_height > 0)
        max_height = std::min(max_height, m_profile.max_dialog_height);
    m_panel->setMaximumHeight(max_height);
    // heightForWidth is not positive when nothing in the panel wraps to the width; the plain size
    // hint serves then.
    const int height = std::clamp(m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width)
                                                                     : m_panel->sizeHint().height(),
                                  m_panel->minimumSizeHint().height(), max_height);
    const int x = area.left() + (area.width() - width) / 2;
    // In a 600 px high window the area is 568 px from 16 down, so a 200 px panel starts at 16 +
    // 184 = 200, or at 16 when dialogs go to the top.
    const int y = m_profile.dialogs_at_top ? area.top() : area.top() + (area.height() - height) / 2;
    m_panel->setGeometry(x, y, width, height);
    shape();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    // The window changed size, or the panel's content asks for another height.
    if (isVisible() && ((watched == parentWidget() && event->type() == QEvent::Resize) ||
                        (watched == m_panel && event->type() == QEvent::LayoutRequest)))
        place();
    return QWidget::eventFilter(watched, event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    // With no system background either, the window shows through, yet the widget still receives
    // the presses.
    if (m_profile.transparent_backdrop)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance().colors().backdrop);
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    // A press on the backdrop (outside the panel) dismisses the dialog.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        m_panel->reject();
    // Accepted in both cases, so that a press never travels on to the window underneath.
    event->accept();
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    // Tab cycles inside the panel, as in any modal dialog.
    QWidget* current = focusWidget();
    QWidget* candidate = current ? current : m_panel;
    // Walks the window's whole focus chain and skips what lies outside the panel. It ends on
    // coming back to the start, or after 200 steps when no control had the focus to come back to.
    // Returning true even then keeps Tab from leaving the dialog.
    for (int guard = 0; guard < 200; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == current)
            break;
        if (m_panel->isAncestorOf(candidate) && candidate->isVisibleTo(m_panel) && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

} // namespace wisp::views
