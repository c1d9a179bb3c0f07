/*
 * Converts colours between OKLab or OKLCH and 8-bit sRGB. On the way to sRGB, hue and chroma
 * become a and b, these become linear light, and the result is pulled into gamut where needed,
 * gamma-encoded and rounded. srgb_to_oklab runs the other way, and mix_oklab makes the round trip.
 * Contrast reuses the decoding step, while composite works on the encoded channels. The functions
 * share no state and may be called in any order.
 */
#include "views/theme/oklch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace wisp::views {
namespace {

using Rgb = std::array<double, 3>;

// The cubes undo the cube roots of srgb_to_oklab. The result is linear light and may fall outside
// 0 to 1, which callers must test before encoding.
Rgb oklab_to_linear(double l, double a, double b) {
    const double l_ = l + 0.3963377774 * a + 0.2158037573 * b;
    const double m_ = l - 0.1055613458 * a - 0.0638541728 * b;
    const double s_ = l - 0.0894841775 * a - 1.2914855480 * b;
    const double l3 = l_ * l_ * l_, m3 = m_ * m_ * m_, s3 = s_ * s_ * s_;
    return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
            -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
            -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

// Rounding in the published matrices leaves the primaries a hair outside [0, 1]; that much is
// still in gamut.
constexpr double kTolerance = 1e-4;

bool in_gamut(const Rgb& rgb) {
    return std::all_of(rgb.begin(), rgb.end(),
                       [](double c) { return c >= -kTolerance && c <= 1.0 + kTolerance; });
}

// Clamping comes first because in_gamut lets through values such as -0.0001 or 1.0001.
double encode(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double decode(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// Rounded to 8 bits a channel, as every surface shows them, so that equal tokens compare equal.
QColor to_qcolor(const Rgb& linear, double alpha) {
    // Rounds to nearest instead of truncating: 0.5 gives 127.5, so 128.
    const auto byte = [](double unit) {
        return static_cast<int>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
    };
    return QColor(byte(encode(linear[0])), byte(encode(linear[1])), byte(encode(linear[2])), byte(alpha));
}

} // namespace

QColor oklab_to_srgb(double lightness, double a, double b, double alpha) {
    if (lightness >= 1.0)
        return to_qcolor({1, 1, 1}, alpha);
    // Past these two exits lightness lies strictly between 0 and 1, so the grey at zero chroma
    // fits the gamut and the search below has a valid start.
    if (lightness <= 0.0)
        return to_qcolor({0, 0, 0}, alpha);
    Rgb rgb = oklab_to_linear(lightness, a, b);
    if (in_gamut(rgb))
        return to_qcolor(rgb, alpha);
    // Keep lightness and hue, find the largest chroma that fits.
    double low = 0.0, high = 1.0;
    // `low` holds a scale that fits throughout, so the final colour is in gamut. Scaling a and b
    // by one factor keeps their ratio, hence the hue; 32 halvings narrow the range to 2^-32.
    for (int i = 0; i < 32; ++i) {
        const double mid = (low + high) / 2;
        if (in_gamut(oklab_to_linear(lightness, a * mid, b * mid)))
            low = mid;
        else
            high = mid;
    }
    return to_qcolor(oklab_to_linear(lightness, a * low, b * low), alpha);
}

QColor oklch_to_srgb(double lightness, double chroma, double hue_degrees, double alpha) {
    const double h = hue_degrees * std::numbers::pi / 180.0;
    return oklab_to_srgb(lightness, chroma * std::cos(h), chroma * std::sin(h), alpha);
}

Oklab srgb_to_oklab(const QColor& color) {
    const double r = decode(color.redF()), g = decode(color.greenF()), b = decode(color.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor mix_oklab(const QColor& from, const QColor& to, double amount) {
    const Oklab x = srgb_to_oklab(from), y = srgb_to_oklab(to);
    const auto lerp = [amount](double p, double q) { return p + (q - p) * amount; };
    return oklab_to_srgb(lerp(x.l, y.l), lerp(x.a, y.a), lerp(x.b, y.b), lerp(from.alphaF(), to.alphaF()));
}

double contrast_ratio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        return 0.2126 * decode(c.redF()) + 0.7152 * decode(c.greenF()) + 0.0722 * decode(c.blueF());
    };
    // Ordering by luminance makes the arguments interchangeable. White on black gives 1.05 / 0.05
    // = 21, and the added 0.05 keeps the divisor above zero.
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor composite(const QColor& over, const QColor& under) {
    // Blends encoded values, not linear light: white at alpha 0.5 over black gives 0.5 a channel.
    // The result is opaque.
    const double a = over.alphaF();
    const auto blend = [a](double p, double q) { return p * a + q * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(blend(over.redF(), under.redF())),
                            static_cast<float>(blend(over.greenF(), under.greenF())),
                            static_cast<float>(blend(over.blueF(), under.blueF())));
}

} // namespace wisp::views
