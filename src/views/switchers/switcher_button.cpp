/*
 * Lays out a mark, a name and chevrons inside a push button and shortens the name to fit. The full
 * name is kept apart from the label's text: sizeHint() measures the full one, and elide() writes
 * the shortened one whenever the name, width or font changes.
 */
#include "views/switchers/switcher_button.h"

#include "views/theme/fonts.h"
#include "views/widgets/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace wisp::views {

SwitcherButton::SwitcherButton(QWidget* leading, int gap, int max_width, QWidget* parent)
    : QPushButton(parent), m_max_width(max_width) {
    setMaximumWidth(max_width);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(8, 0, 8, 0);
    m_layout->setSpacing(gap);
    leading->setParent(this);
    // Mouse events pass through the child widgets, so a click on the mark, name or chevrons
    // presses the button.
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(leading);
    m_label = new QLabel(this);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = small_font(m_label->font());
    font.setWeight(QFont::Medium);
    m_label->setFont(font);
    m_layout->addWidget(m_label, 1);
    auto* chevrons = new IconMark(Icon::ChevronsUpDown, 16, this);
    chevrons->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(chevrons);
}

void SwitcherButton::set_name(const QString& name) {
    m_name = name;
    // Elides for the present width first, then asks the layout for a new size; if that resizes the
    // button, resizeEvent() elides again.
    elide();
    updateGeometry();
}

QSize SwitcherButton::sizeHint() const {
    const QFontMetrics metrics(m_label->font());
    const QMargins margins = m_layout->contentsMargins();
    // Measures m_name, since the label may hold a shortened text and the button could then never
    // grow back. With a 20 px avatar, gap 8 and a 100 px name: 16 + 100 + 2, plus 28 for the
    // avatar and 24 for the chevrons, is 170, below a maximum of 224.
    int width = margins.left() + margins.right() + metrics.horizontalAdvance(m_name) + 2;
    for (int i = 0; i < m_layout->count(); ++i) {
        QWidget* w = m_layout->itemAt(i)->widget();
        if (w && w != m_label)
            width += w->sizeHint().width() + m_layout->spacing();
    }
    return {std::min(width, m_max_width), 32};
}

QSize SwitcherButton::minimumSizeHint() const {
    // Much narrower than the hint, so a tight layout can squeeze the button and let the name
    // elide.
    return {64, 32};
}

void SwitcherButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    elide();
}

void SwitcherButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void SwitcherButton::elide() {
    const int room = std::max(0, m_label->width());
    m_label->setText(QFontMetrics(m_label->font()).elidedText(m_name, Qt::ElideRight, room));
}

IconMark::IconMark(Icon icon, int size, QWidget* parent) : QWidget(parent), m_icon(icon), m_size(size) {
    setFixedSize(size, size);
}

void IconMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is looked up at each paint, so the icon dims when its button is disabled.
    icon(m_icon, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText))
        .paint(&painter, rect());
}

} // namespace wisp::views
