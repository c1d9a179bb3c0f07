/*
 * Paints a small rounded label with an optional icon, in the soft colours of its role or as a
 * lifted tag. The setters store a value and ask for a repaint, and those that alter the width also
 * call updateGeometry() so that the layout asks sizeHint() again. Colours are looked up at each
 * paint, so a repaint is enough to follow a change of scheme.
 */
#include "views/widgets/chip.h"

#include "views/theme/fonts.h"
#include "views/theme/oklch.h"
#include "views/theme/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace wisp::views {
namespace {

constexpr int kChipHeight = 24;
constexpr int kPadding = 8;
constexpr int kIconSize = 16;
constexpr int kIconGap = 4;
constexpr qreal kRadius = measures::kFieldGroupRadius;

QFont chip_font(QFont font) {
    font.setPixelSize(rem_to_px(rem::kExtraSmall));
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

void paint_lifted_tag(QPainter& painter, const QRectF& box, const Tokens& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A 1 px pen straddles its path, so the half-pixel inset keeps the whole edge inside the box.
    path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, colors.field_background);
    painter.setPen(QPen(mix_oklab(colors.border, colors.foreground, 0.2), 1));
    painter.drawPath(path);
    painter.restore();
}

Chip::Chip(Role role, QWidget* parent) : QWidget(parent), m_role(role) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Chip::set_text(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void Chip::set_role(Role role) {
    m_role = role;
    update();
}

void Chip::set_lifted(bool lifted) {
    m_lifted = lifted;
    update();
}

void Chip::set_icon(std::optional<Icon> icon) {
    m_icon = icon;
    updateGeometry();
    update();
}

QSize Chip::sizeHint() const {
    // Rounded up, so that the text never counts as too wide for the room it asked for.
    const QFontMetricsF metrics(chip_font(font()));
    // Text 30.2 px wide takes 16 + 31 + 1 = 48 px, and 68 px with an icon and its gap.
    int width = 2 * kPadding + static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 1;
    if (m_icon)
        width += kIconSize + (m_text.isEmpty() ? 0 : kIconGap);
    return {width, kChipHeight};
}

void Chip::changeEvent(QEvent* event) {
    // The style sheet sets the font after construction; the size follows it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void Chip::paintEvent(QPaintEvent*) {
    const SoftColors colors = soft_colors(m_role, Theme::instance().scheme());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the chip 24 px high in the middle of a taller widget: at a height of 30, 3 px are left
    // free above and below.
    const QRectF box =
        QRectF(rect()).adjusted(0, (height() - kChipHeight) / 2.0, 0, -(height() - kChipHeight) / 2.0);
    if (m_lifted) {
        paint_lifted_tag(p, box, Theme::instance().colors());
    } else {
        QPainterPath path;
        path.addRoundedRect(box, kRadius, kRadius);
        p.fillPath(path, colors.background);
    }

    QRect content = box.toRect().adjusted(kPadding, 0, -kPadding, 0);
    if (m_icon) {
        // center() rounds down, which the + 1 makes up for: in a 24 px box it gives 11, so the
        // icon starts at 11 - 8 + 1 = 4 and leaves 4 px above and below.
        const QRect icon_rect = QStyle::visualRect(
            layoutDirection(), content,
            QRect(content.left(), content.center().y() - kIconSize / 2 + 1, kIconSize, kIconSize));
        icon(*m_icon, colors.text).paint(&p, icon_rect);
        if (layoutDirection() == Qt::RightToLeft)
            content.setRight(content.right() - kIconSize - kIconGap);
        else
            content.setLeft(content.left() + kIconSize + kIconGap);
    }
    p.setFont(chip_font(font()));
    p.setPen(colors.text);
    // Only the painted text is shortened; m_text and the accessible name stay whole.
    const QString shown = p.fontMetrics().elidedText(m_text, Qt::ElideMiddle, content.width());
    p.drawText(content, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}

} // namespace wisp::views
