#include "views/widgets/switch.h"

#include "views/theme/theme.h"

#include <QPainter>

namespace wisp::views {
namespace {

constexpr int kWidth = 36;
constexpr int kSwitchHeight = 20;
constexpr int kInset = 2;

} // namespace

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // a click does not take the focus: the ring means the keyboard
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QSize Switch::sizeHint() const {
    return {kWidth + 4, kSwitchHeight + 4}; // room for the focus ring
}

bool Switch::hitButton(const QPoint& pos) const {
    // The margin around the track takes clicks too.
    return rect().contains(pos);
}

void Switch::paintEvent(QPaintEvent*) {
    const Tokens& colors = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF((width() - kWidth) / 2.0, (height() - kSwitchHeight) / 2.0),
                       QSizeF(kWidth, kSwitchHeight));
    const qreal radius = kSwitchHeight / 2.0;
    if (hasFocus()) {
        p.setPen(QPen(colors.focus, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    QColor fill = isChecked() ? colors.accent : colors.default_fill;
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.5f);
    else if (underMouse() && !isChecked())
        fill = fill.darker(108);
    p.setBrush(fill);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(track, radius, radius);
    } else {
        // Off, the track's fill is close to the card's: its edge is what shows the control.
        QColor edge = colors.control_edge;
        if (!isEnabled())
            edge.setAlphaF(0.5f);
        p.setPen(QPen(edge, 1));
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    const qreal thumb = kSwitchHeight - 2 * kInset;
    // On is toward the end of the line: the right, or the left in a right-to-left layout.
    const bool at_right = isChecked() != isRightToLeft();
    const qreal x = at_right ? track.right() - kInset - thumb : track.left() + kInset;
    QColor knob = isChecked() ? colors.accent_foreground : colors.surface;
    if (!isEnabled())
        knob.setAlphaF(0.8f);
    p.setBrush(knob);
    p.setPen(QPen(colors.knob_edge, 0.5));
    p.drawEllipse(QRectF(x, track.top() + kInset, thumb, thumb));
}

} // namespace wisp::views
