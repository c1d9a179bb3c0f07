// The palette and the style sheet built from the tokens.
#include "views/theme/oklch.h"
#include "views/theme/palette.h"
#include "views/theme/style_sheet.h"
#include "views/theme/theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace wisp::views {
namespace {

// Walks both schemes through the three colour groups and checks each role for a brush set
// explicitly, because a role left out of build_palette would still return some colour when read.
// Only after that are a few roles compared with their tokens.
TEST(Palette, SetsEveryRoleOfEveryGroupFromTheTokens) {
    for (Scheme scheme : {Scheme::Light, Scheme::Dark}) {
        const Tokens& t = tokens(scheme);
        const QPalette p = build_palette(scheme);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // NColorRoles is the enum's end marker, so a role that a newer Qt adds is checked here
            // without an edit to the test.
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                EXPECT_TRUE(p.isBrushSet(group, static_cast<QPalette::ColorRole>(role)))
                    << group << " " << role;
            EXPECT_EQ(p.color(group, QPalette::Window), t.background);
            EXPECT_EQ(p.color(group, QPalette::Base), t.field_background);
            EXPECT_EQ(p.color(group, QPalette::PlaceholderText), t.field_placeholder);
        }
        // Foreground is checked outside the Disabled group only; that group has its own dimmer
        // text, tested below.
        EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), t.foreground);
        EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Text), t.foreground);
        // Disabled text is quieter than enabled text but still on the same side of the background.
        const QColor off = p.color(QPalette::Disabled, QPalette::Text);
        EXPECT_NE(off, t.foreground);
        // One comparison covers both schemes: in dark, text must be lighter than the background
        // (true == true), in light it must not be (false == false).
        EXPECT_EQ(off.lightness() > t.background.lightness(), scheme == Scheme::Dark);
    }
}

// Every pair of colours the theme shows together, against the WCAG minimums: 4.5:1 for text, 3:1
// for the boundary of a control and for the focus ring, each against every surface it sits on.
TEST(Theme, TextAndBoundariesMeetTheContrastMinimums) {
    constexpr double kText = 4.5, kBoundary = 3.0;
    // The colours are held as pointers to members of Tokens, not as values, so one table serves
    // both schemes: `t.*(pair.front)` picks the colour from the scheme being checked.
    struct Pair {
        const char* what;
        QColor Tokens::*front;
        std::vector<QColor Tokens::*> backs;
        double minimum;
    };
    // The neutral fill counts as a surface too, so text, edges and the focus ring must also stand
    // out on it, not just on the page and panel backgrounds.
    const std::vector<QColor Tokens::*> surfaces = {&Tokens::background,        &Tokens::surface,
                                                    &Tokens::surface_secondary, &Tokens::surface_tertiary,
                                                    &Tokens::overlay,           &Tokens::default_fill};
    const Pair pairs[] = {
        {"text", &Tokens::foreground, surfaces, kText},
        {"muted text (key caps on the neutral fill)", &Tokens::muted, surfaces, kText},
        {"placeholder",
         &Tokens::field_placeholder,
         {&Tokens::field_background, &Tokens::default_fill},
         kText},
        {"neutral button text", &Tokens::default_foreground, {&Tokens::default_fill}, kText},
        {"primary button text", &Tokens::accent_foreground, {&Tokens::accent}, kText},
        {"danger button text", &Tokens::danger_foreground, {&Tokens::danger}, kText},
        {"field, check box and off switch edge", &Tokens::control_edge, surfaces, kBoundary},
        {"checked box and on switch", &Tokens::accent, surfaces, kBoundary},
        {"focus ring", &Tokens::focus, surfaces, kBoundary},
    };
    for (Scheme scheme : {Scheme::Light, Scheme::Dark}) {
        const Tokens& t = tokens(scheme);
        const char* name = scheme == Scheme::Dark ? "dark" : "light";
        for (const Pair& pair : pairs)
            for (QColor Tokens::*back : pair.backs)
                EXPECT_GE(contrast_ratio(t.*(pair.front), t.*back), pair.minimum)
                    << name << ": " << pair.what << " on " << (t.*back).name().toStdString();
        // Soft chips (status, "<n> waiting", the sign-in error): role text on its tint, wherever
        // the tint lies.
        for (Role role : {Role::Neutral, Role::Accent, Role::Success, Role::Warning, Role::Danger}) {
            // The tint is first laid over the surface with composite, since the reader sees the
            // blended colour. The same chip can therefore pass on one surface and fail on another.
            const SoftColors soft = soft_colors(role, scheme);
            for (QColor Tokens::*back : {&Tokens::background, &Tokens::surface, &Tokens::overlay})
                EXPECT_GE(contrast_ratio(soft.text, composite(soft.background, t.*back)), kText)
                    << name << ": soft role " << int(role) << " on " << (t.*back).name().toStdString();
        }
    }
    // The ratio itself: black on white is 21:1, a colour on itself 1:1.
    EXPECT_NEAR(contrast_ratio(Qt::black, Qt::white), 21.0, 1e-9);
    // WCAG divides (lighter luminance + 0.05) by (darker + 0.05): black on white gives 1.05 / 0.05
    // = 21, and equal colours give 1 whatever the grey.
    EXPECT_NEAR(contrast_ratio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0, 1e-9);
}

TEST(StyleSheet, FillsEveryPlaceholderWithTheSchemesColours) {
    for (Scheme scheme : {Scheme::Light, Scheme::Dark}) {
        const QString sheet = build_style_sheet(scheme);
        EXPECT_FALSE(sheet.contains(QStringLiteral("${")));
        // Matches a property with no value, such as `color: ;`, which is what a placeholder filled
        // with empty text leaves behind.
        EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral(R"(:\s*;)"))));
        EXPECT_FALSE(sheet.contains(QStringLiteral("url()")));
        const QColor bg = tokens(scheme).surface;
        // Colours are written with alpha to three decimals, so an opaque surface of 255, 255, 255
        // would appear as rgba(255,255,255,1.000). A change of that number format breaks this
        // search.
        EXPECT_TRUE(sheet.contains(
            QStringLiteral("rgba(%1,%2,%3,1.000)").arg(bg.red()).arg(bg.green()).arg(bg.blue())));
    }
    EXPECT_NE(build_style_sheet(Scheme::Light), build_style_sheet(Scheme::Dark));
}

// The sheet goes to Qt without its comments and layout, and with every space that means something.
TEST(StyleSheet, KeepsOnlyTheSpacesThatSeparateWords) {
    const QString sheet = build_style_sheet(Scheme::Light);
    EXPECT_FALSE(sheet.contains(QStringLiteral("/*")));
    // A single space passes; two whitespace characters in a row or any newline fail.
    EXPECT_FALSE(sheet.contains(QRegularExpression(QStringLiteral(R"(\s\s|\n)"))));
    // The space inside `QLineEdit QToolButton` is the descendant selector. Without it the two
    // names would merge into one unknown type, while the space after the comma can go.
    EXPECT_TRUE(sheet.contains(QStringLiteral("QLineEdit QToolButton,QLineEdit QToolButton:hover")));
    EXPECT_TRUE(sheet.contains(QStringLiteral(R"(QScrollArea[proofStrip="true"] > QWidget,)")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton,QToolButton{border:2px solid transparent;")));
    // The four lengths are top, right, bottom and left, and only the spaces keep them apart.
    EXPECT_TRUE(sheet.contains(QStringLiteral("padding:6px 12px 6px 8px;")));
}

// The properties pick the looks: the sheet applies to real widgets as intended.
TEST(StyleSheet, PropertiesChooseTheLook) {
    // The theme is one object for the whole process, so the scheme is set here instead of relying
    // on what an earlier test left.
    Theme::instance().set_scheme(Scheme::Light);
    const Tokens& t = tokens(Scheme::Light);

    QPushButton primary(QStringLiteral("Commit"));
    set_variant(&primary, Variant::Primary, false);
    QPushButton ghost(QStringLiteral("Stage"));
    set_variant(&ghost, Variant::Ghost, true);
    // Qt applies a style sheet when a widget is polished, normally at its first show. These
    // widgets are never shown, so without this call the palettes and size hints would be read
    // unstyled.
    primary.ensurePolished();
    ghost.ensurePolished();
    // rgb() reduces both sides to 8 bits a channel and ignores alpha, so rounding inside QColor
    // cannot fail the comparison.
    EXPECT_EQ(primary.palette().color(QPalette::ButtonText).rgb(), t.accent_foreground.rgb());
    EXPECT_EQ(ghost.palette().color(QPalette::ButtonText).rgb(), t.foreground.rgb());
    EXPECT_EQ(primary.sizeHint().height(), 36);
    EXPECT_EQ(ghost.sizeHint().height(), 32);
    // The fill, not the ring around it, is the variant's colour.
    const QImage image = primary.grab().toImage();
    // Row 4 lies below the 2px transparent border and near the top edge, clear of the centred
    // label; the middle column avoids the corners.
    EXPECT_EQ(image.pixelColor(image.width() / 2, 4).rgb(), t.accent.rgb());

    QLabel muted(QStringLiteral("muted"));
    // Property selectors are matched when the widget is polished, so both properties are set
    // before ensurePolished. A later change would need the widget polished again.
    muted.setProperty("tone", QStringLiteral("muted"));
    muted.setProperty("size", QStringLiteral("xs"));
    muted.ensurePolished();
    EXPECT_EQ(muted.palette().color(QPalette::WindowText).rgb(), t.muted.rgb());
    // QFontInfo reports the size of the font in use, whereas QFont::pixelSize gives -1 for a font
    // sized in points.
    EXPECT_EQ(QFontInfo(muted.font()).pixelSize(), 12);

    QLineEdit field;
    field.setProperty("field", QStringLiteral("secondary"));
    field.ensurePolished();
    EXPECT_EQ(field.palette().color(QPalette::Base).rgb(), t.default_fill.rgb());
}

TEST(Theme, ReadsTheOverrideFromTheEnvironment) {
    // Case and surrounding spaces are ignored, so " Dark " counts as dark. Empty or unknown text
    // means no override, not an error.
    const struct {
        const char* value;
        std::optional<Scheme> scheme;
    } cases[] = {{"light", Scheme::Light},
                 {"dark", Scheme::Dark},
                 {" Dark ", Scheme::Dark},
                 {"", std::nullopt},
                 {"auto", std::nullopt}};
    for (const auto& c : cases) {
        // The variable changes between calls within one process, so scheme_override has to read it
        // afresh each time; a cached first answer would fail at the second case.
        qputenv("WISP_COLOR_SCHEME", c.value);
        EXPECT_EQ(Theme::scheme_override(), c.scheme) << c.value;
    }
    // Unset is a different state from empty and is checked separately. Removing the variable also
    // keeps the last case from reaching later tests.
    qunsetenv("WISP_COLOR_SCHEME");
    EXPECT_EQ(Theme::scheme_override(), std::nullopt);
}

} // namespace
} // namespace wisp::views
