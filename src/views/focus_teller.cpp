#include "views/focus_teller.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace wisp::views {

FocusTeller::FocusTeller(QWidget* window, QObject* parent) : QObject(parent), m_window(window) {
    window->installEventFilter(this);
    // Qt tells every focus change in an active window itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_window && now->window() == m_window && m_window->isActiveWindow())
            m_untold = false;
    });
}

void FocusTeller::focus(const std::function<void()>& give) {
    give();
    tell_if_untold();
}

void FocusTeller::tell_if_untold() {
    if (!m_untold || !m_window || !m_window->isVisible() || !m_window->isActiveWindow())
        return;
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_window)
        return;
    // Still the control that had the focus before the window was hidden.
    m_untold = false;
    QAccessibleEvent told(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&told);
}

bool FocusTeller::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Show)
        m_untold = true;
    // The show's own focus() may have run before the window manager gave the window its
    // activation; once Qt has settled the focus that activation brings, tell it if Qt did not.
    if (watched == m_window && event->type() == QEvent::WindowActivate && m_untold)
        QTimer::singleShot(0, this, &FocusTeller::tell_if_untold);
    return QObject::eventFilter(watched, event);
}

} // namespace wisp::views
