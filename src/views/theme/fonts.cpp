/*
 * Swaps a font's size for a theme pixel size on a copy, leaving the caller's alone.
 */
#include "views/theme/fonts.h"

#include "views/theme/tokens.h"

namespace wisp::views {

QFont small_font(QFont base) {
    base.setPixelSize(measures::kTextSm);
    return base;
}

QFont extra_small_font(QFont base) {
    base.setPixelSize(measures::kTextXs);
    return base;
}

} // namespace wisp::views
