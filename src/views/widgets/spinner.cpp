/*
 * Draws a faint ring with a stronger arc turning on it. A timer that runs from show to hide steps
 * m_angle, and each step asks for a repaint that places the arc anew; m_timer is 0 while none
 * runs.
 */
#include "views/widgets/spinner.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace wisp::views {
namespace {

constexpr int kSpinFrameMs = 16;
constexpr int kStepDegrees = 6; // one turn in about 1 s

} // namespace

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), m_size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Spinner::sizeHint() const {
    return {m_size, m_size};
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max<qreal>(1.5, m_size / 10.0);
    const int side = std::min(width(), height());
    const QRectF box(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    // Half of a stroke lies outside its path, so the ring is moved in by a pen width. At 16 px the
    // pen is 1.6 and the ring 12.8 across.
    const QRectF arc = box.adjusted(pen, pen, -pen, -pen);
    QColor track = palette().color(foregroundRole());
    track.setAlphaF(0.2f);
    p.setPen(QPen(track, pen));
    p.drawEllipse(arc);
    p.setPen(QPen(palette().color(foregroundRole()), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus makes the 100
    // degree arc turn clockwise.
    p.drawArc(arc, -m_angle * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_timer)
        m_timer = startTimer(kSpinFrameMs);
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void Spinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer)
        return QWidget::timerEvent(event);
    m_angle = (m_angle + kStepDegrees) % 360;
    update();
}

} // namespace wisp::views
