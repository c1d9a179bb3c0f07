/*
 * Turns pairs of light and dark OKLCH values into the sRGB tokens of both schemes, and derives
 * from them the tint and text of each soft role. tokens() builds both schemes on its first call;
 * soft_colors() fills a table on its own first call through build_soft(), which reads tokens().
 * Both results are function-local statics that stay unchanged afterwards, so a new value in
 * build() reaches the soft colours by itself.
 */
#include "views/theme/tokens.h"

#include "views/theme/oklch.h"

#include <array>

namespace wisp::views {
namespace {

// Lightness is in percent, and c() divides it by 100: 97.02 goes into the conversion as 0.9702.
// Chroma and hue pass through as written, and a chroma of 0 gives a grey whatever the hue.
struct Lch {
    double l, c, h;
};

QColor c(Lch v) {
    return oklch_to_srgb(v.l / 100.0, v.c, v.h);
}

Tokens build(bool dark) {
    // The light value comes first and the dark one second; both have the same type, so swapped
    // arguments still compile.
    const auto pick = [dark](Lch light, Lch night) { return c(dark ? night : light); };
    Tokens t;
    t.background = pick({97.02, 0, 0}, {12, 0, 0});
    t.foreground = pick({21.03, 0, 0}, {99.11, 0, 0});
    t.surface = pick({100, 0, 0}, {21.03, 0, 0});
    t.surface_secondary = pick({95.24, 0, 0}, {25.7, 0, 0});
    t.surface_tertiary = pick({93.73, 0, 0}, {27.21, 0, 0});
    t.overlay = pick({100, 0, 0}, {21.03, 0, 0});
    // Muted text and placeholders read at 4.5:1 on every light surface, the neutral fill of key
    // caps included (55.17 % gave 4.0 to 4.4).
    t.muted = pick({52, 0, 0}, {70.5, 0, 0});
    t.scrollbar = pick({87.1, 0, 0}, {70.5, 0, 0});
    t.default_fill = pick({94, 0, 0}, {27.4, 0, 0});
    t.default_foreground = pick({21.03, .0059, 0}, {99.11, 0, 0});
    t.accent = pick({0, 0, 0}, {98.48, 0, 0});
    t.accent_foreground = pick({99.11, 0, 0}, {15, 0, 0});
    t.accent_soft_foreground = pick({0, 0, 0}, {98.48, 0, 0});
    t.focus = pick({0, 0, 0}, {98.48, 0, 0});
    t.segment = pick({100, 0, 0}, {39.64, 0, 0});
    t.border = pick({90, 0, 0}, {28, 0, 0});
    t.separator = pick({92, 0, 0}, {25, 0, 0});
    t.field_background = pick({100, 0, 0}, {21.03, 0, 0});
    t.field_placeholder = pick({52, 0, 0}, {70.5, 0, 0});
    t.field_border = QColor(Qt::transparent);
    t.success = pick({62.77, .1604, 153.06}, {65.14, .1321, 156.22});
    t.success_foreground = pick({98, .016, 153.06}, {15, .0396, 156.22});
    t.warning = pick({84.46, .1525, 80.6}, {88.03, .1348, 86.06});
    t.warning_foreground = pick({15, .0457, 80.6}, {15, .0404, 86.06});
    t.danger = pick({57.3, .2249, 21.97}, {70.44, .1872, 23.19});
    t.danger_foreground = pick({98, .02, 21.97}, {15, .05, 23.19});
    t.backdrop = QColor(0, 0, 0, dark ? 150 : 80);
    t.knob_edge = QColor(0, 0, 0, 30);
    // A grey's luminance is near the cube of its lightness: 0.60 gives 0.216 and the light
    // surface_tertiary 0.823, so their contrast is 0.873 / 0.266, about 3.3.
    t.control_edge = pick({60, 0, 0}, {56, 0, 0});
    return t;
}

QColor with_alpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// How far the soft style's text moves from the role colour toward the foreground at least; it
// moves further where that is not yet 4.5:1 on its tint over the surfaces it is shown on.
constexpr double kSoftTextMix = 0.45;
constexpr double kLegibleText = 4.5;

// Walks from the role colour toward the foreground in steps of 0.05 and stops at the first mix
// that is legible on all the surfaces tested. When none is, the last mix tried is returned.
QColor soft_text(const QColor& role, const QColor& tint, const Tokens& t) {
    QColor text;
    for (double mix = kSoftTextMix; mix <= 1.0; mix += 0.05) {
        text = mix_oklab(role, t.foreground, mix);
        bool legible = true;
        // The tint is translucent, so it is laid over each surface first and the contrast is
        // measured against the resulting colour.
        for (const QColor& under : {t.background, t.surface, t.overlay})
            legible = legible && contrast_ratio(text, composite(tint, under)) >= kLegibleText;
        if (legible)
            break;
    }
    return text;
}

} // namespace

const Tokens& tokens(Scheme scheme) {
    static const Tokens light = build(false);
    static const Tokens dark = build(true);
    return scheme == Scheme::Dark ? dark : light;
}

namespace {

SoftColors build_soft(Role role, Scheme scheme) {
    const Tokens& t = tokens(scheme);
    const double tint = scheme == Scheme::Dark ? 0.12 : 0.15;
    switch (role) {
    case Role::Neutral:
        return {with_alpha(t.default_fill, 0.5), t.default_foreground};
    case Role::Accent:
        return {with_alpha(t.accent, tint), t.accent_soft_foreground};
    case Role::Success:
        return {with_alpha(t.success, tint), soft_text(t.success, with_alpha(t.success, tint), t)};
    case Role::Warning:
        return {with_alpha(t.warning, tint), soft_text(t.warning, with_alpha(t.warning, tint), t)};
    case Role::Danger:
        return {with_alpha(t.danger, tint), soft_text(t.danger, with_alpha(t.danger, tint), t)};
    }
    return {};
}

} // namespace

SoftColors soft_colors(Role role, Scheme scheme) {
    // Built once: chips are painted often, and the text's search for legibility is not free.
    static const auto table = [] {
        // The sizes 5 and 2 must follow the enums Role and Scheme: a role added without them would
        // index past the end of its row.
        std::array<std::array<SoftColors, 5>, 2> out;
        for (int s = 0; s < 2; ++s)
            for (int r = 0; r < 5; ++r)
                out[s][r] = build_soft(static_cast<Role>(r), s == 0 ? Scheme::Light : Scheme::Dark);
        return out;
    }();
    return table[scheme == Scheme::Dark ? 1 : 0][static_cast<int>(role)];
}

} // namespace wisp::views
