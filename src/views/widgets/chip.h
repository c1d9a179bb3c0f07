#pragma once

#include "views/theme/tokens.h"
#include "views/widgets/icons.h"

#include <QWidget>

#include <optional>

namespace wisp::views {

// A small soft chip: optional icon and text on a tint of its role colour.
class Chip : public QWidget {
    Q_OBJECT
public:
    explicit Chip(Role role = Role::Neutral, QWidget* parent = nullptr);

    void set_text(const QString& text);
    QString text() const { return m_text; }
    void set_role(Role role);
    Role role() const { return m_role; }
    void set_icon(std::optional<Icon> icon);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Role m_role;
    QString m_text;
    std::optional<Icon> m_icon;
};

} // namespace wisp::views
