#include "views/theme/theme.h"

#include "views/theme/palette.h"
#include "views/theme/style_sheet.h"
#include "views/theme/system_scheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace wisp::views {
namespace {

// The text most of the views use is the theme's small size; a larger system font (a user who
// asked for bigger text) wins.
constexpr qreal kBaseTextPx = measures::kTextSm;

QFont system_font() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    qreal px = font.pixelSize();
    if (px <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        px = font.pointSizeF() * dpi / 72.0;
    }
    if (px < kBaseTextPx)
        font.setPixelSize(static_cast<int>(kBaseTextPx));
    // Emoji typed into a line come from fontconfig's fallback (the colour emoji font). Naming the
    // emoji font as a second family would be worse: it also has digits and a space, which then
    // replace the UI font's own.
    return font;
}

// The base style with one change: buttons take the focus from the keyboard only. A click leaves
// the focus where it was (in the text being written), so the focus ring means "the keyboard is
// here" and never shows after ordinary use of the pointer.
class KeyboardFocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_Button_FocusPolicy)
            return Qt::TabFocus;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

Theme& Theme::instance() {
    static Theme* theme = new Theme;
    return *theme;
}

std::optional<Scheme> Theme::scheme_override() {
    const QString value = qEnvironmentVariable("WISP_COLOR_SCHEME").trimmed().toLower();
    if (value == QLatin1String("light"))
        return Scheme::Light;
    if (value == QLatin1String("dark"))
        return Scheme::Dark;
    return std::nullopt;
}

void Theme::install(SystemFollow follow) {
    if (m_installed)
        return;
    m_installed = true;
    // Read before our own palette replaces the platform's.
    m_fallback =
        QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5 ? Scheme::Dark : Scheme::Light;
    // One base style everywhere, so that the sheet looks the same on every desktop.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new KeyboardFocusStyle(fusion));
    QApplication::setFont(system_font());

    if (const auto forced = scheme_override()) {
        apply(*forced);
        return;
    }
    apply(m_fallback);
    if (follow == SystemFollow::Now)
        follow_system();
}

void Theme::follow_system() {
    if (!m_installed || m_system || scheme_override())
        return;
    m_system = new SystemScheme(this);
    connect(m_system, &SystemScheme::changed, this,
            [this](std::optional<Scheme> preference) { set_scheme(preference.value_or(m_fallback)); });
    m_system->start();
}

void Theme::set_scheme(Scheme scheme) {
    if (m_applied && scheme == m_scheme)
        return;
    apply(scheme);
}

void Theme::apply(Scheme scheme) {
    const bool differs = scheme != m_scheme;
    m_scheme = scheme;
    m_applied = true;
    QApplication::setPalette(build_palette(scheme));
    qApp->setStyleSheet(build_style_sheet(scheme));
    QPixmapCache::clear();
    if (differs)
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
