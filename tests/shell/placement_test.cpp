/*
 * Runs quick_bar_position over a table of work areas, scales and bar sizes and compares each
 * result with a literal point, so the formula itself is not repeated in the test.
 */
#include "shell/placement.h"

#include <gtest/gtest.h>

namespace wisp::windows {
namespace {

struct Case {
    const char* name;
    PixelRect work;
    // Multiplies the 84 points alone, since work and bar are already pixels. At scale 2 the top is
    // 50 + 1260 + 168 - 1200 = 278.
    double scale;
    PixelSize bar;
    PixelPoint expected;
};

// Bottom edge 84 points under the line at 72 % of the work area, centred, never above the top.
const Case kCases[] = {
    {"scale 1 under a menu bar", {0, 25, 1440, 875}, 1.0, {672, 600}, {384, 139}},
    {"scale 2, same display", {0, 50, 2880, 1750}, 2.0, {1344, 1200}, {768, 278}},
    {"bar taller than the area goes to its top", {0, 25, 1440, 875}, 1.0, {672, 800}, {384, 25}},
    {"bar as tall as the area", {0, 0, 1440, 900}, 1.0, {672, 900}, {384, 0}},
    {"odd width difference halves toward zero", {0, 0, 1441, 900}, 1.0, {672, 600}, {384, 132}},
    {"bar wider than the area halves toward zero", {0, 0, 601, 900}, 1.0, {672, 600}, {-35, 132}},
    {"second monitor at negative coordinates", {-1920, -200, 1920, 1080}, 1.0, {672, 600}, {-1296, 62}},
    {"fractional scale", {0, 100, 1440, 875}, 1.5, {672, 600}, {384, 256}},
    {"fraction rounds to nearest", {0, 0, 1440, 1001}, 1.0, {672, 600}, {384, 205}},
    // 84 * 1.125 = 94.5: halves round away from zero, upward and downward alike.
    {"half rounds up", {0, 0, 1440, 1000}, 1.125, {672, 600}, {384, 215}},
    {"negative half rounds down", {0, -1000, 1440, 1000}, 1.125, {672, 600}, {384, -786}},
};

TEST(QuickBarPlacement, MatchesTheArithmetic) {
    for (const Case& c : kCases) {
        // Puts the case name into a failure message, which would otherwise show just two points
        // from somewhere in the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quick_bar_position(c.work, c.scale, c.bar), c.expected);
    }
}

} // namespace
} // namespace wisp::windows
