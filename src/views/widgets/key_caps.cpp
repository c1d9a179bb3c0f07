/*
 * Turns an accelerator into key caps for the current system and draws their texts side by side on
 * one rounded background. set_accelerator replaces the caps and the accessible name, then asks for
 * a new layout and a repaint. No geometry is stored: the size hint, the painting and the tool tips
 * each measure the caps again with the same font and metrics, which is what keeps them in
 * agreement.
 */
#include "views/widgets/key_caps.h"

#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/accessible_roles.h"
#include "views/widgets/direction.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>

namespace wisp::views {
namespace {

struct Metrics {
    int height;
    int radius;
    int padding;
};
constexpr Metrics kNormal{24, 4, 8};
constexpr Metrics kCompact{16, 2, 4};
constexpr int kCapGap = 4; // between two caps of a group

} // namespace

KeyCaps::KeyCaps(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keep_left_to_right(this);
}

KeyCaps::KeyCaps(const QString& accelerator, Size size, QWidget* parent) : KeyCaps(parent) {
    // Set before the accelerator, because the size hint announced there depends on it.
    m_size = size;
    set_accelerator(accelerator);
}

void KeyCaps::set_accelerator(const QString& accelerator) {
    m_accelerator = accelerator;
    m_caps = client::key_caps(accelerator, client::is_mac());
    set_accessible_name(this, client::spoken_form(accelerator, client::is_mac()));
    // The size policy is fixed, so a layout learns of a wider or narrower group only through this
    // call.
    updateGeometry();
    update();
}

QFont KeyCaps::caps_font() const {
    QFont f = font();
    f.setPixelSize(rem_to_px(m_size == Size::Compact ? rem::kExtraSmall : rem::kSmall));
    f.setWeight(QFont::Medium);
    return f;
}

// One rectangle for each cap, in the order of m_caps, so callers may use one index for both. At
// normal size, caps 30 and 10 px wide start at 8 and 8 + 30 + 4 = 42 from the group's left.
std::vector<QRect> KeyCaps::cap_rects() const {
    const Metrics m = m_size == Size::Compact ? kCompact : kNormal;
    const QFontMetrics metrics(caps_font());
    std::vector<QRect> rects;
    // The group sits at the leading edge; inside it the caps read left to right on every system.
    const QRect group = group_rect();
    int x = group.left() + m.padding;
    for (const client::KeyCap& cap : m_caps) {
        const int w = metrics.horizontalAdvance(cap.text);
        rects.emplace_back(x, group.top(), w, group.height());
        x += w + kCapGap;
    }
    return rects;
}

// The widget may be larger than its hint: in one 40 px high, the normal group sits 8 px from the
// top.
QRect KeyCaps::group_rect() const {
    const Metrics m = m_size == Size::Compact ? kCompact : kNormal;
    const QRect group(0, (height() - m.height) / 2, sizeHint().width(), m.height);
    return QStyle::visualRect(layoutDirection(), rect(), group);
}

// Must add up the same advances, gaps and paddings as cap_rects, or the last cap leaves the group.
// Caps of 30 and 10 px give 16 + 30 + 4 + 10 = 60. Without caps the paddings alone remain.
QSize KeyCaps::sizeHint() const {
    const Metrics m = m_size == Size::Compact ? kCompact : kNormal;
    const QFontMetrics metrics(caps_font());
    int width = 2 * m.padding;
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        width += metrics.horizontalAdvance(m_caps[i].text) + (i ? kCapGap : 0);
    return {width, m.height};
}

void KeyCaps::paintEvent(QPaintEvent*) {
    if (m_caps.empty())
        return;
    const Tokens& t = Theme::instance().colors();
    const Metrics m = m_size == Size::Compact ? kCompact : kNormal;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect group = group_rect();
    QPainterPath path;
    path.addRoundedRect(QRectF(group), m.radius, m.radius);
    p.fillPath(path, t.default_fill);
    p.setFont(caps_font());
    p.setPen(t.muted);
    const auto rects = cap_rects();
    for (std::size_t i = 0; i < m_caps.size(); ++i)
        p.drawText(rects[i], Qt::AlignCenter | Qt::TextSingleLine, m_caps[i].text);
}

bool KeyCaps::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Each symbol cap names its key when the pointer rests on it.
        const auto* help = static_cast<QHelpEvent*>(event);
        const auto rects = cap_rects();
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // Each cap takes half the gap on either side, so two neighbours meet and no dead strip
            // lies between them.
            if (rects[i].adjusted(-kCapGap / 2, 0, kCapGap / 2, 0).contains(help->pos()) &&
                !m_caps[i].title.isEmpty()) {
                QToolTip::showText(help->globalPos(), m_caps[i].title, this, rects[i]);
                return true;
            }
        }
        // Between titled caps an old tip must not linger. Ignoring the event lets Qt offer it to
        // the parent widget, which may have a tip of its own.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

} // namespace wisp::views
