/*
 * Draws a small icon-only button, either into a caller's painter or as a live tool button, through
 * the same painting function. The button's setters and event handlers keep a few flags; paintEvent
 * turns these, with Qt's own hover, press and enabled state, into a look and hands it on. While
 * the button is busy, nothing is painted here and a child spinner shows in its place.
 */
#include "views/widgets/icon_button.h"

#include "views/theme/theme.h"
#include "views/widgets/spinner.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>

namespace wisp::views {
namespace {

// The spare space is halved in whole pixels: a 16 px glyph in a 28 px square starts 6 px in from
// the left and top.
QRect centred(const QRect& in, QSize size) {
    return QRect(in.x() + (in.width() - size.width()) / 2, in.y() + (in.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

void paint_icon_button(QPainter& painter, const QRect& rect, Icon role, const IconButtonLook& look,
                       const Tokens& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's opacity, so a fade set by the caller still counts. A resting
    // button (0.6) that is also disabled (0.5) comes out at 0.3.
    painter.setOpacity(painter.opacity() * look.opacity * (look.enabled ? 1.0 : 0.5));
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look.enabled && (look.hovered || look.pressed)) {
        QColor fill = colors.default_fill;
        if (look.pressed)
            fill = fill.darker(110);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 4, 4);
    }
    // The ring runs 1.5 px inside the rectangle, so its 2 px pen still ends half a pixel short of
    // the edge and needs no room outside.
    if (look.focus_ring) {
        painter.setPen(QPen(colors.focus, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    }
    const QIcon glyph = icon(role, colors.foreground);
    glyph.paint(&painter, centred(rect, QSize(16, 16)));
    painter.restore();
}

IconButton::IconButton(Icon icon, const QString& name, QWidget* parent) : QToolButton(parent), m_icon(icon) {
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
    // Painted here alone: the sheet's button box (its borders and minimum sizes) would move the
    // button off the place where rows paint its resting look.
    setProperty("painted", true);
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
    // Made on first use and kept for the next time; as a child it goes with the button. The size
    // is fixed, so placing it once is enough.
    if (busy && !m_spinner) {
        m_spinner = new Spinner(16, this);
        m_spinner->move((width() - 16) / 2, (height() - 16) / 2);
    }
    if (m_spinner)
        m_spinner->setVisible(busy);
    // This holds off the mouse only; Enter is held off by the m_busy test in keyPressEvent.
    setAttribute(Qt::WA_TransparentForMouseEvents, busy);
    update();
}

QSize IconButton::sizeHint() const {
    return {kIconButtonSize, kIconButtonSize};
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_busy)
        return;
    IconButtonLook look;
    look.hovered = underMouse();
    look.pressed = isDown();
    look.focus_ring = hasFocus() && m_keyboard_focus;
    look.enabled = isEnabled();
    look.opacity = m_dimmed ? kIconButtonRestingOpacity : 1.0;
    paint_icon_button(painter, rect(), m_icon, look, Theme::instance().colors());
}

void IconButton::keyPressEvent(QKeyEvent* event) {
    // Enter presses it too, as it does a dialog's buttons; Space is the tool button's own.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && isEnabled() && !m_busy) {
        // Shows the button pressed for a moment before it clicks, and the return keeps the key
        // from going any further.
        animateClick();
        return;
    }
    QToolButton::keyPressEvent(event);
}

// The flag is set before the base class handles the event, so the repaint that follows sees it.
// OtherFocusReason covers focus given by code, as OverlayDialog::take_focus does.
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
    update();
}

void IconButton::leaveEvent(QEvent* event) {
    QToolButton::leaveEvent(event);
    update();
}

} // namespace wisp::views
