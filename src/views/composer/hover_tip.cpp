/*
 * Shows a small frame above a widget once the pointer has rested on it, driven by an event filter
 * on that widget. Entering starts a single-shot timer, and its timeout builds the frame on first
 * use and shows it. Leaving, pressing, hiding or losing the active window stops the timer as well,
 * so a tip still waiting does not appear late.
 */
#include "views/composer/hover_tip.h"

#include "views/theme/looks.h"
#include "views/widgets/key_caps.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace wisp::views {

// The target is the parent, so the tip lives as long as it does and callers need not keep a
// pointer.
HoverTip::HoverTip(QWidget* target, QString text, QString accelerator, int delay_ms)
    : QObject(target), m_target(target), m_text(std::move(text)), m_accelerator(std::move(accelerator)),
      m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(delay_ms);
    connect(m_timer, &QTimer::timeout, this, &HoverTip::show_tip);
    target->installEventFilter(this);
    // The description screen readers give the target, in place of the visual tip.
    target->setAccessibleDescription(m_text);
}

HoverTip::~HoverTip() {
    // The frame's parent is the window, not this object, so it is deleted here. If the window went
    // first the QPointer is null and the delete does nothing.
    delete m_tip.data();
}

bool HoverTip::visible() const {
    return m_tip && m_tip->isVisible();
}

bool HoverTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Enter:
            m_timer->start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            m_timer->stop();
            hide_tip();
            break;
        case QEvent::ToolTip:
            return true; // ours replaces Qt's
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HoverTip::show_tip() {
    if (!m_target->isVisible())
        return;
    if (!m_tip) {
        m_tip = new QFrame(m_target->window(), Qt::ToolTip | Qt::FramelessWindowHint);
        m_tip->setObjectName(QStringLiteral("hoverTip"));
        set_look(m_tip, Surface::Tooltip);
        auto* layout = new QHBoxLayout(m_tip);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->setSpacing(6);
        auto* label = new QLabel(m_text, m_tip);
        set_look(label, TextSize::Xs);
        layout->addWidget(label);
        if (!m_accelerator.isEmpty())
            layout->addWidget(new KeyCaps(m_accelerator, KeyCaps::Size::Compact, m_tip));
    }
    m_tip->adjustSize();
    // The point lies above the target: centred across, with a gap of 6. For a target 60 wide and a
    // tip of 100 by 24 it is (-20, -30) from the target's corner. The size must be settled by
    // adjustSize first.
    const QPoint below =
        m_target->mapToGlobal(QPoint((m_target->width() - m_tip->width()) / 2, -m_tip->height() - 6));
    m_tip->move(below);
    m_tip->show();
}

void HoverTip::hide_tip() {
    if (m_tip)
        m_tip->hide();
}

} // namespace wisp::views
