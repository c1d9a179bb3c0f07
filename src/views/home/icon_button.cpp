/*
 * Draws an icon button with the staged list's own painting routine, from flags kept here and the
 * widget's live hover, press and focus state. Setters and event handlers only record a change and
 * ask for a repaint; paintEvent() turns the state into a look. While busy it paints nothing and a
 * child spinner fills the space.
 */
#include "views/home/icon_button.h"

#include "views/home/row_paint.h"
#include "views/theme/theme.h"
#include "views/widgets/spinner.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace wisp::views {

IconButton::IconButton(Icon icon, const QString& name, QWidget* parent) : QToolButton(parent), m_icon(icon) {
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
}

void IconButton::set_icon_role(Icon icon) {
    m_icon = icon;
    update();
}

void IconButton::set_dimmed(bool dimmed) {
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

void IconButton::set_busy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    // The spinner is made at the first busy period and then only shown or hidden. Centring it once
    // is enough, because the constructor fixes the button's size.
    if (busy && !m_spinner) {
        m_spinner = new Spinner(16, this);
        m_spinner->move((width() - 16) / 2, (height() - 16) / 2);
    }
    if (m_spinner)
        m_spinner->setVisible(busy);
    // Mouse events pass through to the parent while busy, so a click cannot start the action
    // again. Enter is stopped separately in keyPressEvent().
    setAttribute(Qt::WA_TransparentForMouseEvents, busy);
    update();
}

QSize IconButton::sizeHint() const {
    return {staged_row::kButtonSize, staged_row::kButtonSize};
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_busy)
        return;
    staged_row::ButtonLook look;
    look.hovered = underMouse();
    look.pressed = isDown();
    // Having focus is not enough for a ring; how the focus arrived decides.
    look.focus_ring = hasFocus() && m_keyboard_focus;
    look.enabled = isEnabled();
    look.opacity = m_dimmed ? staged_row::kRestingOpacity : 1.0;
    staged_row::paint_icon_button(painter, rect(), m_icon, look, Theme::instance().colors());
}

void IconButton::keyPressEvent(QKeyEvent* event) {
    // Enter presses it too, as it does a dialog's buttons; Space is the tool button's own.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && isEnabled() && !m_busy) {
        // Shows the button pressed for a moment and emits clicked() afterwards, so the action has
        // not run yet when this returns.
        animateClick();
        return;
    }
    QToolButton::keyPressEvent(event);
}

// OtherFocusReason is what setFocus() passes by default, so focus moved by code shows the ring as
// well. Focus that returns with the window's activation does not.
void IconButton::focusInEvent(QFocusEvent* event) {
    // A ring only for keyboard focus, not for a click.
    m_keyboard_focus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                       event->reason() == Qt::ShortcutFocusReason || event->reason() == Qt::OtherFocusReason;
    QToolButton::focusInEvent(event);
}

void IconButton::focusOutEvent(QFocusEvent* event) {
    m_keyboard_focus = false;
    QToolButton::focusOutEvent(event);
}

void IconButton::enterEvent(QEnterEvent* event) {
    QToolButton::enterEvent(event);
    // The look depends on underMouse(), so crossing the edge needs a repaint.
    update();
}

void IconButton::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    update();
}

} // namespace wisp::views
