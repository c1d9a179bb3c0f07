/*
 * Checks the conversion from OKLCH to sRGB and the theme colours built on it. A table of known
 * values covers the plain conversion, while colours that sRGB cannot show are converted and
 * measured again in Oklab, where lightness and hue can be compared with the input. The remaining
 * tests pin alpha, the limits of lightness, fixed scheme tokens and the tinted colours derived
 * from a role.
 */
#include "views/theme/oklch.h"
#include "views/theme/tokens.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wisp::views {
namespace {

// One table row: lightness, chroma and hue in degrees, then the expected 8-bit channels.
struct Conversion {
    double l, c, h;
    int r, g, b;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// Conversion. Without it a failing row would be printed as raw bytes.
void PrintTo(const Conversion& c, std::ostream* os) {
    *os << "oklch(" << c.l << " " << c.c << " " << c.h << ")";
}

class OklchTable : public ::testing::TestWithParam<Conversion> {};

// Known conversions, each channel within one step of 255.
TEST_P(OklchTable, ConvertsToSrgb) {
    const Conversion& c = GetParam();
    const QColor color = oklch_to_srgb(c.l, c.c, c.h);
    EXPECT_NEAR(color.red(), c.r, 1);
    EXPECT_NEAR(color.green(), c.g, 1);
    EXPECT_NEAR(color.blue(), c.b, 1);
    EXPECT_EQ(color.alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Known, OklchTable,
                         ::testing::Values(Conversion{1, 0, 0, 255, 255, 255}, Conversion{0, 0, 0, 0, 0, 0},
                                           // the sRGB primaries sit a hair outside by rounding
                                           Conversion{0.62796, 0.25768, 29.234, 255, 0, 0},
                                           Conversion{0.86644, 0.29483, 142.495, 0, 255, 0},
                                           Conversion{0.45201, 0.31321, 264.052, 0, 0, 255},
                                           // neutrals and role colours of the theme
                                           Conversion{0.9702, 0, 0, 245, 245, 245},
                                           Conversion{0.2103, 0, 0, 24, 24, 24},
                                           Conversion{0.12, 0, 0, 6, 6, 6},
                                           Conversion{0.6277, 0.1604, 153.06, 5, 163, 87},
                                           Conversion{0.573, 0.2249, 21.97, 222, 17, 53},
                                           Conversion{0.8446, 0.1525, 80.6, 255, 192, 67},
                                           Conversion{0.7044, 0.1872, 23.19, 255, 102, 102}));

// Out of gamut: the chroma is lowered until the colour fits, keeping lightness and hue.
TEST(Oklch, ClipsIntoTheGamutAtTheSameLightnessAndHue) {
    for (const auto& [l, c, h] : {std::tuple{0.7, 0.4, 30.0}, {0.5, 0.5, 250.0}, {0.9, 0.3, 140.0}}) {
        const QColor color = oklch_to_srgb(l, c, h);
        ASSERT_TRUE(color.isValid());
        const Oklab back = srgb_to_oklab(color);
        EXPECT_NEAR(back.l, l, 0.01) << l << " " << c << " " << h;
        const double hue = std::atan2(back.b, back.a) * 180.0 / 3.14159265358979;
        // atan2 gives -180 to 180 degrees, so 250 comes back as -110; adding 360 and taking the
        // remainder restores 250.
        EXPECT_NEAR(std::fmod(hue + 360.0, 360.0), h, 2.0) << l << " " << c << " " << h;
        // Shows that chroma really was given up.
        EXPECT_LT(std::hypot(back.a, back.b), c);
    }
}

TEST(Oklch, PassesAlphaThroughAndClampsLightness) {
    // 0.25 of 255 is 63.75, which rounds to 64.
    EXPECT_EQ(oklch_to_srgb(0.5, 0, 0, 0.25).alpha(), 64);
    // At the limits of lightness the chroma has no effect: 1.2 becomes white and -0.1 black.
    EXPECT_EQ(oklch_to_srgb(1.2, 0.1, 40), QColor(255, 255, 255));
    EXPECT_EQ(oklch_to_srgb(-0.1, 0.1, 40), QColor(0, 0, 0));
}

TEST(Tokens, AreTheSchemesColours) {
    EXPECT_EQ(tokens(Scheme::Light).background, QColor(245, 245, 245));
    EXPECT_EQ(tokens(Scheme::Light).accent, QColor(0, 0, 0));
    EXPECT_EQ(tokens(Scheme::Dark).background, QColor(6, 6, 6));
    EXPECT_EQ(tokens(Scheme::Light).field_border.alpha(), 0);
    EXPECT_EQ(tokens(Scheme::Dark).foreground, tokens(Scheme::Dark).default_foreground);
}

TEST(Tokens, SoftStyleTintsAndKeepsTextReadable) {
    for (Scheme scheme : {Scheme::Light, Scheme::Dark}) {
        // The dark scheme uses the fainter tint.
        const double tint = scheme == Scheme::Dark ? 0.12 : 0.15;
        for (Role role : {Role::Accent, Role::Success, Role::Warning, Role::Danger}) {
            const SoftColors soft = soft_colors(role, scheme);
            EXPECT_NEAR(soft.background.alphaF(), tint, 0.01);
            EXPECT_EQ(soft.text.alpha(), 255);
        }
        EXPECT_NEAR(soft_colors(Role::Neutral, scheme).background.alphaF(), 0.5, 0.01);
        // Warning text moves far enough from the bright role colour toward the foreground.
        const QColor warning = tokens(scheme).warning;
        const QColor text = soft_colors(Role::Warning, scheme).text;
        // Positive means the text is lighter than the role colour. The light scheme needs it
        // darker by more than 0.1, the dark scheme merely lighter.
        const double move = srgb_to_oklab(text).l - srgb_to_oklab(warning).l;
        if (scheme == Scheme::Light)
            EXPECT_LT(move, -0.1);
        else
            EXPECT_GT(move, 0.0);
    }
}

} // namespace
} // namespace wisp::views
