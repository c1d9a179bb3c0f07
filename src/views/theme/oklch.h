#pragma once

#include <QColor>

namespace wisp::views {

// An OKLCH colour (lightness 0..1, chroma, hue in degrees) as sRGB, clipped into the sRGB gamut by
// lowering the chroma at the same lightness and hue; alpha is passed through.
QColor oklch_to_srgb(double lightness, double chroma, double hue_degrees, double alpha = 1.0);

// An OKLab colour (lightness 0..1, a, b) as sRGB, gamut-clipped the same way.
QColor oklab_to_srgb(double lightness, double a, double b, double alpha = 1.0);

struct Oklab {
    double l = 0, a = 0, b = 0;
};
// The OKLab coordinates of an sRGB colour (alpha ignored), for mixing colours perceptually.
Oklab srgb_to_oklab(const QColor& color);

// `from` moved toward `to` by `amount` (0: from, 1: to) in OKLab; alpha mixed linearly.
QColor mix_oklab(const QColor& from, const QColor& to, double amount);

// The WCAG contrast ratio of two opaque sRGB colours (1 to 21; alpha ignored).
double contrast_ratio(const QColor& a, const QColor& b);
// `over` (with its alpha) painted on the opaque `under`.
QColor composite(const QColor& over, const QColor& under);

} // namespace wisp::views
