#pragma once

#include "views/theme/tokens.h"

#include <QMargins>
#include <QRectF>

class QPainter;

namespace wisp::views {

// Room the overlay shadow needs around the card on each side.
QMargins overlay_shadow_margins(Scheme scheme);
// Paints the overlay shadow of a card with rounded corners (light: three soft layers; dark: an
// inset hairline).
void paint_overlay_shadow(QPainter& painter, const QRectF& card, qreal radius, Scheme scheme);

} // namespace wisp::views
