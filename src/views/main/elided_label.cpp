/*
 * Keeps the whole text beside the shown one and cuts it afresh whenever the text, width, font or
 * style changes.
 */
#include "views/main/elided_label.h"

#include "views/widgets/direction.h"

#include <QEvent>

namespace wisp::views {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // An ignored width hint lets the layout squeeze the label, so a long text cannot widen its
    // parent.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
    align_to_layout(this);
}

void ElidedLabel::set_full_text(const QString& text) {
    m_full = text;
    elide();
    // The hint follows the whole text, which may change while the cut text stays the same.
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        elide();
}

void ElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    // QLabel::setText() can ask for a new layout, so an unchanged text is not set again.
    if (shown != text())
        setText(shown);
    const QString rest = shown == m_full ? QString() : m_full;
    if (toolTip() != rest)
        setToolTip(rest);
    if (accessibleDescription() != rest)
        setAccessibleDescription(rest);
}

} // namespace wisp::views
