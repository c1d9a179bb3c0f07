#pragma once

#include <QColor>

namespace wisp::views {

enum class Scheme { Light, Dark };

// The theme's colour tokens for one scheme, in sRGB.
struct Tokens {
    QColor background, foreground;
    QColor surface, surface_secondary, surface_tertiary, overlay;
    QColor muted, scrollbar;
    QColor default_fill, default_foreground;
    QColor accent, accent_foreground, accent_soft_foreground;
    QColor focus, segment, border, separator;
    QColor field_background, field_placeholder, field_border;
    QColor success, success_foreground;
    QColor warning, warning_foreground;
    QColor danger, danger_foreground;
    QColor backdrop;  // behind an open dialog, dimming the window
    QColor knob_edge; // the faint outline of a switch's knob
    // The edge of a control that has no fill of its own to tell it from what it sits on (a text
    // field, a check box, an off switch): at least 3:1 against every surface of the scheme.
    QColor control_edge;
};

const Tokens& tokens(Scheme scheme);

// Roles of chips and soft buttons.
enum class Role { Neutral, Accent, Success, Warning, Danger };

// The soft style of a role: a faint tint of the role colour behind text in the role colour mixed
// toward the foreground.
struct SoftColors {
    QColor background;
    QColor text;
};
SoftColors soft_colors(Role role, Scheme scheme);

// Measures in logical pixels.
namespace measures {
inline constexpr int kUnit = 4;
inline constexpr int kRadius = 4;
inline constexpr int kTextXs = 12; // line height 16
inline constexpr int kTextSm = 14; // line height 20
inline constexpr int kSidebarWidth = 224;
inline constexpr int kHeaderHeight = 52;
inline constexpr int kMainPadding = 24;
inline constexpr int kHomeMaxWidth = 768;
inline constexpr int kSettingsMaxWidth = 672;
inline constexpr int kQuickMargin = 16;
inline constexpr int kCardRadius = 12;
inline constexpr int kFieldGroupRadius = 8;
inline constexpr int kDialogMaxHeight = 400;
} // namespace measures

} // namespace wisp::views
