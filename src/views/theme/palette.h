#pragma once

#include "views/theme/tokens.h"

#include <QPalette>

namespace wisp::views {

// Every colour role of the palette, for the Active, Inactive and Disabled groups, from the tokens.
QPalette build_palette(Scheme scheme);

} // namespace wisp::views
