#pragma once

#include "views/theme/tokens.h"
#include "views/widgets/icons.h"

#include <QToolButton>

class QPainter;

namespace wisp::views {

class Spinner;

inline constexpr int kIconButtonSize = 28;
inline constexpr double kIconButtonRestingOpacity = 0.6;

struct IconButtonLook {
    bool hovered = false;
    bool pressed = false;
    bool focus_ring = false;
    bool enabled = true;
    double opacity = 1.0;
};

// A small icon-only ghost button: a faint fill under the pointer, a ring for keyboard focus. The
// staged list paints its rows' buttons with it, so painted and real buttons look the same.
void paint_icon_button(QPainter& painter, const QRect& rect, Icon icon, const IconButtonLook& look,
                       const Tokens& colors);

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
