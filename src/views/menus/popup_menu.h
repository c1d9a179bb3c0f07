#pragma once

#include "views/widgets/icons.h"

#include <QFrame>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace wisp::views {

// One entry of a PopupMenu: a leading icon or widget, a title, an optional description under it,
// and a check mark when it is the chosen one of a single-selection menu.
class MenuItem : public QWidget {
    Q_OBJECT
public:
    struct Look {
        std::optional<Icon> icon;
        QWidget* leading = nullptr; // drawn before the title instead of an icon (an avatar)
        bool checkable = false;
        bool checked = false;
        bool danger = false;
    };

    MenuItem(const QString& title, const QString& description, Look look, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& description() const { return m_description; }
    bool checkable() const { return m_look.checkable; }
    bool checked() const { return m_look.checked; }
    bool danger() const { return m_look.danger; }
    // What names the group of choices this item belongs to (the section's heading, else the menu).
    QWidget* group_label() const { return m_group_label; }
    void set_group_label(QWidget* label) { m_group_label = label; }

    QSize sizeHint() const override;

signals:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_title;
    QString m_description;
    Look m_look;
    QPointer<QWidget> m_group_label;
};

// A menu that pops up at a trigger: named, with section headings, rich items, a minimum width and
// an optional maximum height (it scrolls beyond it). Arrow keys move between items, Enter or Space
// chooses, Escape closes. Choosing an item closes the menu and then runs the item's action.
class PopupMenu : public QFrame {
    Q_OBJECT
public:
    enum class Placement { BelowStart, AboveStart };

    PopupMenu(const QString& name, QWidget* parent);

    void clear();
    void add_heading(const QString& text);
    MenuItem* add_item(const QString& title, const QString& description, MenuItem::Look look,
                       std::function<void()> action);
    std::vector<MenuItem*> items() const { return m_items; }

    void set_minimum_width(int width) { m_min_width = width; }
    void set_maximum_height(int height) { m_max_height = height; }

    // Shows the menu next to `anchor` and focuses the checked item (else the first).
    void popup(QWidget* anchor, Placement placement);

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool handle_key(QKeyEvent* event);
    void move_focus(int step);
    void focus_edge(bool first);
    int focused_item() const;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::vector<MenuItem*> m_items;
    QPointer<QWidget> m_heading;
    int m_min_width = 0;
    int m_max_height = 0;
};

} // namespace wisp::views
