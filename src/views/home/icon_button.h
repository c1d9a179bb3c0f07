#pragma once

#include "views/widgets/icons.h"

#include <QToolButton>

namespace wisp::views {

class Spinner;

// A small icon-only ghost button drawn exactly as the staged list paints its resting buttons, so
// that a row's painted buttons and its real ones look the same.
class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(Icon icon, const QString& name, QWidget* parent = nullptr);

    void set_icon_role(Icon icon);
    // Drawn at the resting opacity.
    void set_dimmed(bool dimmed);
    bool dimmed() const { return m_dimmed; }
    // Busy: a spinner instead of the icon, and no clicks.
    void set_busy(bool busy);
    bool busy() const { return m_busy; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Icon m_icon;
    bool m_dimmed = false;
    bool m_busy = false;
    bool m_keyboard_focus = false;
    Spinner* m_spinner = nullptr;
};

} // namespace wisp::views
