/*
 * Swaps the button's icon for a spinner while it is busy and restores it afterwards, repositioning
 * the spinner on each resize and each time work starts.
 */
#include "views/composer/busy_button.h"

#include "startup/startup.h"
#include "views/widgets/spinner.h"

#include <QPointer>

namespace wisp::views {

BusyButton::BusyButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    startup::after_ready([self = QPointer<BusyButton>(this)] {
        if (self)
            (void)self->spinner();
    });
}

Spinner* BusyButton::spinner() {
    if (!m_spinner) {
        m_spinner = new Spinner(14, this);
        m_spinner->hide();
    }
    return m_spinner;
}

void BusyButton::showEvent(QShowEvent* event) {
    (void)spinner();
    QPushButton::showEvent(event);
}

void BusyButton::set_busy(bool busy) {
    // A repeated set_busy(true) must stop here, or the blank pixmap would be saved in m_icon and
    // the real icon lost.
    if (busy == m_busy)
        return;
    m_busy = busy;
    setProperty("busy", busy);
    if (busy) {
        m_icon = icon();
        // Keeps the room of the icon for the spinner, so the label does not move.
        QPixmap blank(iconSize());
        blank.fill(Qt::transparent);
        setIcon(QIcon(blank));
        (void)spinner();
        place_spinner();
        m_spinner->show();
    } else {
        m_spinner->hide();
        setIcon(m_icon);
    }
}

void BusyButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    place_spinner();
}

void BusyButton::place_spinner() {
    if (!m_spinner)
        return; // placed once it is made and busy
    const QSize s = m_spinner->sizeHint();
    const int text_width = fontMetrics().horizontalAdvance(text());
    const int content = s.width() + (text().isEmpty() ? 0 : 6 + text_width);
    // Centres spinner, gap and label as one block: width 100, spinner 14 and text 40 give content
    // 60 and x 20. The minimum of 2 holds when the label is too wide.
    const int x = std::max(2, (width() - content) / 2);
    m_spinner->setGeometry(x, (height() - s.height()) / 2, s.width(), s.height());
}

} // namespace wisp::views
