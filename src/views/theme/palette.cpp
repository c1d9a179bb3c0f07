/*
 * Fills a QPalette from the scheme's tokens, one group at a time. Active and Inactive get the same
 * colours, so a window looks the same when it loses focus; Disabled departs only in its text and
 * highlight roles.
 */
#include "views/theme/palette.h"

#include "views/theme/oklch.h"

namespace wisp::views {

QPalette build_palette(Scheme scheme) {
    const Tokens& t = tokens(scheme);
    // Besides choosing the tokens, the scheme sets how far the highlight moves from the surface:
    // 24 % in dark, 14 % in light.
    const bool dark = scheme == Scheme::Dark;
    // Selections stay neutral like the rest of the theme: a grey that keeps the text readable.
    const QColor highlight = mix_oklab(t.surface, t.foreground, dark ? 0.24 : 0.14);
    // Just over halfway from the text to the background: lightness 0.2 on 1.0 would give 0.64. The
    // style sheet's disabled-text repeats this mix, so change both together.
    const QColor disabled_text = mix_oklab(t.foreground, t.background, 0.55);

    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, t.background);
        p.setColor(group, QPalette::WindowText, off ? disabled_text : t.foreground);
        p.setColor(group, QPalette::Base, t.field_background);
        p.setColor(group, QPalette::AlternateBase, t.surface_secondary);
        p.setColor(group, QPalette::ToolTipBase, t.overlay);
        p.setColor(group, QPalette::ToolTipText, t.foreground);
        p.setColor(group, QPalette::PlaceholderText, t.field_placeholder);
        p.setColor(group, QPalette::Text, off ? disabled_text : t.foreground);
        p.setColor(group, QPalette::Button, t.default_fill);
        p.setColor(group, QPalette::ButtonText, off ? disabled_text : t.default_foreground);
        p.setColor(group, QPalette::BrightText, t.accent_foreground);
        p.setColor(group, QPalette::Light, dark ? t.surface_tertiary : t.surface);
        p.setColor(group, QPalette::Midlight, t.surface_secondary);
        p.setColor(group, QPalette::Mid, t.border);
        p.setColor(group, QPalette::Dark, t.scrollbar);
        p.setColor(group, QPalette::Shadow, dark ? QColor(0, 0, 0) : t.muted);
        // A disabled selection falls back to the plain default fill, with the greyed text on it.
        p.setColor(group, QPalette::Highlight, off ? t.default_fill : highlight);
        p.setColor(group, QPalette::HighlightedText, off ? disabled_text : t.foreground);
        p.setColor(group, QPalette::Link, t.accent);
        p.setColor(group, QPalette::LinkVisited, t.accent);
        p.setColor(group, QPalette::NoRole, QColor(Qt::transparent));
    }
    return p;
}

} // namespace wisp::views
