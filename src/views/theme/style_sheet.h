#pragma once

#include "views/theme/tokens.h"

#include <QString>

namespace wisp::views {

// The application's one style sheet for a scheme, built from the tokens. Widgets choose their
// look through dynamic properties: buttons by `variant`, `small`, `iconOnly` and `segment`, frames
// by `surface`, labels by `tone` and `size`, text fields by `field`.
QString build_style_sheet(Scheme scheme);

} // namespace wisp::views
