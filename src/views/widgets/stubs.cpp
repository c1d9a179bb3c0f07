// Placeholder bodies of the shared controls until their real drawing lands.
#include "views/widgets/brand_mark.h"
#include "views/widgets/chip.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/icons.h"
#include "views/widgets/key_caps.h"
#include "views/widgets/skeleton.h"
#include "views/widgets/spinner.h"
#include "views/widgets/toast.h"

#include <QPainter>

namespace wisp::views {

// A null icon paints nothing, so callers can hold and draw it like any other.
QIcon icon(Icon) {
    return {};
}
QIcon icon(Icon, const QColor&) {
    return {};
}

Chip::Chip(Role role, QWidget* parent) : QWidget(parent), m_role(role) {}
void Chip::set_text(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    // The hint's width follows the text, so layouts must ask again. Role and icon do not enter
    // into sizeHint(), and their setters only repaint.
    updateGeometry();
    update();
}
void Chip::set_role(Role role) {
    m_role = role;
    update();
}
void Chip::set_icon(std::optional<Icon> icon) {
    m_icon = icon;
    update();
}
QSize Chip::sizeHint() const {
    // Leaves 8 px on either side of the centred text; an empty chip is 16x24.
    return {fontMetrics().horizontalAdvance(m_text) + 16, 24};
}
// Draws the text alone; the stored role and icon have no effect on it.
void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

KeyCaps::KeyCaps(QWidget* parent) : QWidget(parent) {}
KeyCaps::KeyCaps(const QString& accelerator, Size size, QWidget* parent) : QWidget(parent), m_size(size) {
    set_accelerator(accelerator);
}
// Keeps the string but does not fill m_caps, so caps() returns an empty list here.
void KeyCaps::set_accelerator(const QString& accelerator) {
    m_accelerator = accelerator;
    update();
}
QSize KeyCaps::sizeHint() const {
    // The width is the same for every accelerator; only the height follows the size.
    return {40, m_size == Size::Compact ? 16 : 24};
}
void KeyCaps::paintEvent(QPaintEvent*) {}

void show_toast(QWidget*, ToastKind, const QString&, const QString&) {}

BrandMark::BrandMark(QWidget* parent) : QWidget(parent) {}
QSize BrandMark::sizeHint() const {
    return {80, 24};
}
void BrandMark::paintEvent(QPaintEvent*) {}
// The base class would ignore the press and so pass it to the parent; with this empty body the
// event stays accepted and stops here.
void BrandMark::mousePressEvent(QMouseEvent*) {}

Skeleton::Skeleton(std::vector<QSize> bars, QWidget* parent) : QWidget(parent), m_bars(std::move(bars)) {}
QSize Skeleton::sizeHint() const {
    // The same whatever bars were given.
    return {100, 20};
}
void Skeleton::paintEvent(QPaintEvent*) {}
// No timer is started, so m_timer and m_phase stay 0.
void Skeleton::showEvent(QShowEvent*) {}
void Skeleton::hideEvent(QHideEvent*) {}
void Skeleton::timerEvent(QTimerEvent*) {}

EmptyState::EmptyState(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
    // With wrapping on, the label's height depends on the width it is given.
    setWordWrap(true);
}

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), m_size(size) {}
QSize Spinner::sizeHint() const {
    return {m_size, m_size};
}
// Nothing is drawn, yet sizeHint() still reserves the square in a layout.
void Spinner::paintEvent(QPaintEvent*) {}
void Spinner::showEvent(QShowEvent*) {}
void Spinner::hideEvent(QHideEvent*) {}
void Spinner::timerEvent(QTimerEvent*) {}

} // namespace wisp::views
