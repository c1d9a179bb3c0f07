/*
 * Paints placeholder bars with a band of light sweeping over them. A timer that runs from show to
 * hide advances m_phase and asks for repaints; paintEvent() turns the phase into the position of
 * one gradient used for every bar. m_timer is 0 while no timer runs, and the bars are then filled
 * with the plain base colour.
 */
#include "views/widgets/skeleton.h"

#include "views/theme/oklch.h"
#include "views/theme/theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimerEvent>

#include <algorithm>

namespace wisp::views {
namespace {

constexpr int kBarGap = 8;
constexpr int kShimmerFrameMs = 33;
constexpr qreal kPeriodMs = 1600;
constexpr int kDefaultWidth = 160;

} // namespace

Skeleton::Skeleton(std::vector<QSize> bars, QWidget* parent) : QWidget(parent), m_bars(std::move(bars)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QSize Skeleton::sizeHint() const {
    int width = 0, height = 0;
    for (std::size_t i = 0; i < m_bars.size(); ++i) {
        // A full-width bar has no width of its own and counts as 160 here: bars of 0x16 and 100x16
        // give 160x40.
        width = std::max(width, m_bars[i].width() > 0 ? m_bars[i].width() : kDefaultWidth);
        height += m_bars[i].height() + (i ? kBarGap : 0);
    }
    return {width, height};
}

void Skeleton::paintEvent(QPaintEvent*) {
    const Tokens& t = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = t.default_fill;
    const QColor shine = mix_oklab(base, t.surface, Theme::instance().scheme() == Scheme::Dark ? 0.25 : 0.7);
    // One band of light crosses the whole widget, so that all bars shimmer together.
    const qreal band = std::max(80, width() / 3);
    // The band's centre runs from -band to width + band, so it is out of sight at both ends and
    // the jump back does not show. At 300 px wide the band is 100 and the centre goes from -100 to
    // 400.
    const qreal x = -band + (width() + 2 * band) * m_phase;
    QLinearGradient gradient(x - band / 2, 0, x + band / 2, 0);
    gradient.setColorAt(0, base);
    gradient.setColorAt(0.5, shine);
    gradient.setColorAt(1, base);
    int y = 0;
    for (const QSize& bar : m_bars) {
        const int w = bar.width() > 0 ? std::min(bar.width(), width()) : width();
        const QRect r = QStyle::visualRect(layoutDirection(), rect(), QRect(0, y, w, bar.height()));
        QPainterPath path;
        const qreal radius = std::min<qreal>(measures::kRadius, bar.height() / 2.0);
        path.addRoundedRect(QRectF(r), radius, radius);
        p.fillPath(path, m_timer ? QBrush(gradient) : QBrush(base));
        y += bar.height() + kBarGap;
    }
}

void Skeleton::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A repeated show event must not start a second timer, whose id would replace the first.
    if (!m_timer)
        m_timer = startTimer(kShimmerFrameMs);
}

void Skeleton::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void Skeleton::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer)
        return QWidget::timerEvent(event);
    m_phase += kShimmerFrameMs / kPeriodMs;
    if (m_phase > 1)
        m_phase -= 1;
    update();
}

} // namespace wisp::views
