#pragma once

#include "views/theme/tokens.h"
#include "views/widgets/icons.h"

#include <QWidget>

#include <optional>

class QPainter;
class QRectF;

namespace wisp::views {

// The shape of a tag that lies on a field group (the composer's), whose neutral fill the soft
// neutral tint would vanish into: the field's own fill with a hairline edge, 8 px corners.
void paint_lifted_tag(QPainter& painter, const QRectF& box, const Tokens& colors);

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
    // Drawn as a lifted tag (above) in place of the soft tint.
    void set_lifted(bool lifted);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Role m_role;
    QString m_text;
    std::optional<Icon> m_icon;
    bool m_lifted = false;
};

} // namespace wisp::views
