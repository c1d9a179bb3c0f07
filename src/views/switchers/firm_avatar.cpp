#include "views/switchers/firm_avatar.h"

#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/icons.h"

#include <QPainter>

namespace wisp::views {

FirmAvatar::FirmAvatar(QWidget* parent) : QWidget(parent) {
    setFixedSize(20, 20);
}

void FirmAvatar::set_firm(bool personal, const QString& initial) {
    m_personal = personal;
    m_initial = initial;
    update();
}

void FirmAvatar::paintEvent(QPaintEvent*) {
    const Scheme scheme = Theme::instance().scheme();
    const SoftColors soft = soft_colors(m_personal ? Role::Neutral : Role::Accent, scheme);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(soft.background);
    painter.drawRoundedRect(QRectF(rect()), 3, 3);
    if (m_personal) {
        icon(Icon::House, soft.text).paint(&painter, QRect(4, 4, 12, 12));
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(rem_to_px(0.6875)); // 11 px at the default size
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(soft.text);
    painter.drawText(rect(), Qt::AlignCenter, m_initial);
}

} // namespace wisp::views
