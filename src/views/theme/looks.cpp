#include "views/theme/looks.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace wisp::views {

void set_look(QWidget* widget, Tone tone) {
    // Everything but Muted ends up as "danger", so a third tone needs a branch of its own here.
    widget->setProperty("tone", tone == Tone::Muted ? QStringLiteral("muted") : QStringLiteral("danger"));
}

void set_look(QWidget* widget, TextSize size) {
    widget->setProperty("size", size == TextSize::Xs ? QStringLiteral("xs") : QStringLiteral("sm"));
}

void set_look(QWidget* widget, Surface surface) {
    QString name;
    // No default case, so a compiler's switch warning can point at a surface added without a name.
    switch (surface) {
    case Surface::Card:
        name = QStringLiteral("card");
        break;
    case Surface::FieldGroup:
        name = QStringLiteral("field-group");
        break;
    case Surface::Sidebar:
        name = QStringLiteral("sidebar");
        break;
    case Surface::Header:
        name = QStringLiteral("header");
        break;
    case Surface::Tooltip:
        name = QStringLiteral("tooltip");
        break;
    case Surface::Overlay:
        name = QStringLiteral("overlay");
        break;
    }
    widget->setProperty("surface", name);
}

void set_look(QWidget* widget, Field field) {
    widget->setProperty("field",
                        field == Field::Secondary ? QStringLiteral("secondary") : QStringLiteral("bare"));
}

int placeholder_width(QLineEdit* field) {
    field->ensurePolished();
    // The least size hint makes room for the widest letter of the font besides the frame, the
    // margins and the field's icons: the placeholder takes that letter's place.
    const QFontMetrics metrics(field->font());
    const int chrome = field->minimumSizeHint().width() - metrics.maxWidth();
    return chrome + metrics.horizontalAdvance(field->placeholderText()) + 1;
}

void fit_placeholder(QLineEdit* field) {
    field->setMinimumWidth(placeholder_width(field));
}

} // namespace wisp::views
