#pragma once

#include "views/theme/tokens.h"

#include <QObject>

#include <optional>

class QWidget;
class QAbstractButton;

namespace wisp::views {

class SystemScheme;

// The application's theme: palette and style sheet built from the tokens, following the system's
// light or dark preference at once. WISP_COLOR_SCHEME=light|dark overrides the system.
class Theme : public QObject {
    Q_OBJECT
public:
    static Theme& instance();

    // Applies the current scheme to the application and starts following the system (the
    // desktop portal's appearance setting, else the palette's window lightness). With Later, the
    // portal is asked only when follow_system() is called: the app's start does not wait on D-Bus.
    enum class SystemFollow { Now, Later };
    void install(SystemFollow follow = SystemFollow::Now);
    void follow_system();

    Scheme scheme() const { return m_scheme; }
    const Tokens& colors() const { return tokens(m_scheme); }
    // Switches palette and style sheet; emits changed() when the scheme differs.
    void set_scheme(Scheme scheme);

    // WISP_COLOR_SCHEME as a scheme; nothing when it is unset or names neither.
    static std::optional<Scheme> scheme_override();

signals:
    void changed(wisp::views::Scheme scheme);

private:
    Theme() = default;
    void apply(Scheme scheme);

    Scheme m_scheme = Scheme::Light;
    bool m_installed = false;
    bool m_applied = false;
    Scheme m_fallback = Scheme::Light; // from the platform palette, used while the portal is silent
    SystemScheme* m_system = nullptr;
};

// Looks of buttons, set as a dynamic property that the style sheet reads.
enum class Variant { Primary, Secondary, Ghost, Soft, Danger };
void set_variant(QAbstractButton* button, Variant variant, bool small = true);

// Re-polishes a widget after one of the style sheet's properties changed.
void repolish(QWidget* widget);

} // namespace wisp::views
