#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace wisp::views {

// Makes sure a screen reader hears where the keyboard focus is each time a window is shown. Qt tells
// assistive technology only of focus changes, and a window that was hidden and shown again before
// the system took its activation away keeps its focused control, so nothing would be told.
class FocusTeller : public QObject {
    Q_OBJECT
public:
    FocusTeller(QWidget* window, QObject* parent);

    QWidget* window() const { return m_window; }

    // Runs `give` (which moves the keyboard focus within the window), then tells the focus when Qt
    // has not told it since the window was last shown.
    void focus(const std::function<void()>& give);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell_if_untold();

    QPointer<QWidget> m_window;
    bool m_untold = false;
};

} // namespace wisp::views
