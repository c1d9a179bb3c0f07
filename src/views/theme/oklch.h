#pragma once

#include <QColor>

namespace wisp::views {

// An OKLCH colour (lightness 0..1, chroma, hue in degrees) as sRGB, clipped into the sRGB gamut by
// lowering the chroma at the same lightness and hue; alpha is passed through.
QColor oklch_to_srgb(double lightness, double chroma, double hue_degrees, double alpha = 1.0);

} // namespace wisp::views
