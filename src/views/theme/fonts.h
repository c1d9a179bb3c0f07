#pragma once

#include <QFont>

namespace wisp::views {

// The type scale, in rem. One rem is derived from the application font, which is the small text
// (0.875 rem; the system's font, at least 14 px): the default desktop font gives the 16 px root
// size, a desktop font 1.5 times larger makes every text role 1.5 times larger alike.
namespace rem {
inline constexpr qreal kExtraSmall = 0.75; // line height 1 rem
inline constexpr qreal kSmall = 0.875;     // line height 1.25 rem
inline constexpr qreal kBase = 1.0;
} // namespace rem

// The root size in pixels, from the application font.
qreal rem_px();
// A size given in rem, in whole pixels.
int rem_to_px(qreal size);

// The base font at a size of the scale.
QFont font_at(QFont base, qreal size);
QFont small_font(QFont base);
QFont extra_small_font(QFont base);

} // namespace wisp::views
