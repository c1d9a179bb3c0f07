#pragma once

namespace wisp::windows {

// Integer rectangles and sizes in physical pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PixelSize {
    int width = 0;
    int height = 0;
};

struct PixelPoint {
    int x = 0;
    int y = 0;

    bool operator==(const PixelPoint&) const = default;
};

// Where the quick bar goes on a monitor: centred horizontally in the work area (the halving
// rounded toward zero), its bottom edge 84 points below the line at 72 % of the work area's
// height, and never above the work area's top. `scale` is the monitor's scale factor.
PixelPoint quick_bar_position(const PixelRect& work_area, double scale, const PixelSize& window);

} // namespace wisp::windows
