#pragma once

#include <QFont>

namespace wisp::views {

// Fonts of the theme's text sizes (measures::kTextSm, kTextXs), from a base font.
QFont small_font(QFont base);
QFont extra_small_font(QFont base);

} // namespace wisp::views
