#pragma once

#include "views/widgets/icons.h"

#include <QPushButton>

class QLabel;
class QHBoxLayout;

namespace wisp::views {

// A trigger holding a leading mark (an avatar or an icon), a name cut off when too long, and the
// up-and-down chevrons. Its accessible name is set by its owner.
class SwitcherButton : public QPushButton {
    Q_OBJECT
public:
    SwitcherButton(QWidget* leading, int gap, int max_width, QWidget* parent = nullptr);

    void set_name(const QString& name);
    QString name() const { return m_name; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_name;
    QLabel* m_label = nullptr;
    QLabel* m_chevrons = nullptr;
    QHBoxLayout* m_layout = nullptr;
    int m_max_width;
};

// A 16 px icon as a widget, tinted with the text colour.
class IconMark : public QWidget {
    Q_OBJECT
public:
    IconMark(Icon icon, int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon m_icon;
    int m_size;
};

} // namespace wisp::views
