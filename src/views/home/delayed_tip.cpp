#include "views/home/delayed_tip.h"

#include "views/theme/tokens.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QToolTip>
#include <QWidget>

#include <algorithm>

namespace wisp::views {
namespace {

constexpr int kTipMaxWidth = 384;
constexpr int kTipPadding = 8; // the sheet's side padding of a tooltip

} // namespace

DelayedTip::DelayedTip(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DelayedTip::show_now);
}

void DelayedTip::attach(QWidget* widget, int delay_ms, std::function<QString()> text) {
    // The widget is the tip's parent, so the tip needs no other owner and goes with it.
    auto* tip = new DelayedTip(widget);
    tip->m_widget = widget;
    tip->m_delay = delay_ms;
    tip->m_source = std::move(text);
    widget->installEventFilter(tip);
}

void DelayedTip::arm(QWidget* widget, const QRect& area, const QString& text, int delay_ms) {
    // Repeating the call for the same target, as on each mouse move, leaves the running timer
    // alone; restarting it would put the tip off for as long as the pointer moves.
    if (armed_for(area) && m_widget == widget && m_text == text)
        return;
    m_widget = widget;
    m_area = area;
    m_text = text;
    m_timer.start(delay_ms);
}

void DelayedTip::disarm() {
    m_timer.stop();
    m_area = {};
}

bool DelayedTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        m_area = m_widget->rect();
        // The text is read on entering, so a change during the delay shows only at the next entry.
        // An empty text starts no timer.
        m_text = m_source ? m_source() : QString();
        if (!m_text.isEmpty())
            m_timer.start(m_delay);
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        m_timer.stop();
        QToolTip::hideText();
        break;
    case QEvent::ToolTip:
        return true; // ours, with our own delay
    default:
        break;
    }
    return false;
}

void DelayedTip::show_now() {
    if (!m_widget || !m_widget->isVisible() || m_text.isEmpty())
        return;
    // The pointer may have moved on during the delay without an event reaching this object.
    const QPoint local = m_widget->mapFromGlobal(QCursor::pos());
    if (!m_area.contains(local))
        return;
    QToolTip::showText(QCursor::pos(), m_text, m_widget, m_area);
}

QString wrapped_tip(const QString& text, bool break_anywhere) {
    // A tip is as wide as its text up to 384 px (its 8 px padding included), and wraps there. Rich
    // text left to itself would wrap much narrower, at a width of its own choosing; a table of a
    // set width holds it to the one it needs.
    QFont font = QToolTip::font();
    font.setPixelSize(measures::kTextXs);
    const QFontMetrics metrics(font);
    int natural = 0;
    for (const QString& line : text.split(u'\n'))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    const int width = std::min(natural + 2, kTipMaxWidth - 2 * kTipPadding);
    const QString style = break_anywhere ? QStringLiteral("white-space:pre-wrap; word-break:break-all")
                                         : QStringLiteral("white-space:pre-wrap");
    return QStringLiteral("<table width=\"%1\" cellspacing=\"0\" cellpadding=\"0\"><tr><td><p style=\"%2\">%3"
                          "</p></td></tr></table>")
        .arg(width)
        .arg(style, text.toHtmlEscaped());
}

} // namespace wisp::views
