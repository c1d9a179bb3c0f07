#include "shell/placement.h"

#include <algorithm>
#include <cmath>

namespace wisp::windows {

PixelPoint quick_bar_position(const PixelRect& work_area, double scale, const PixelSize& window) {
    // Integer division truncates toward zero, which is the rounding wanted for a bar wider than
    // the work area too.
    const int x = work_area.x + (work_area.width - window.width) / 2;
    const double bottom_line = work_area.y + 0.72 * work_area.height + 84.0 * scale;
    const double y = std::max(static_cast<double>(work_area.y), bottom_line - window.height);
    // std::lround rounds halves away from zero.
    return {x, static_cast<int>(std::lround(y))};
}

} // namespace wisp::windows
