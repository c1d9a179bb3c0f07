#include "views/theme/theme.h"

#include "views/theme/oklch.h"

#include <QAbstractButton>
#include <QStyle>
#include <QWidget>

namespace wisp::views {

QColor oklch_to_srgb(double, double, double, double alpha) {
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
}

const Tokens& tokens(Scheme scheme) {
    static const Tokens light{};
    static const Tokens dark{};
    return scheme == Scheme::Dark ? dark : light;
}

SoftColors soft_colors(Role, Scheme) {
    return {};
}

Theme& Theme::instance() {
    static Theme* theme = new Theme;
    return *theme;
}

void Theme::install() {
    m_installed = true;
}

void Theme::set_scheme(Scheme scheme) {
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    emit changed(scheme);
}

void set_variant(QAbstractButton* button, Variant variant, bool small) {
    static const char* names[] = {"primary", "secondary", "ghost", "soft", "danger"};
    button->setProperty("variant", QString::fromLatin1(names[static_cast<int>(variant)]));
    button->setProperty("small", small);
    repolish(button);
}

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace wisp::views
