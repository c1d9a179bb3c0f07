#pragma once

#include "views/theme/tokens.h"

#include <QMargins>
#include <QRectF>

class QPainter;

namespace wisp::views {

// Room the overlay shadow needs around the card (none in dark, where it is an inset hairline).
QMargins overlay_shadow_margins(Scheme scheme);

// The overlay shadow of a card: in light three soft layers outside the card (never over it), in
// dark a hairline just inside its edge. Paint it after the card's fill. The light layers are
// rendered once per size, radius and device pixel ratio, then reused.
void paint_overlay_shadow(QPainter& painter, const QRectF& card, qreal radius, Scheme scheme);

// The card's fill in the surface colour with its overlay shadow, in the right order.
void paint_overlay_card(QPainter& painter, const QRectF& card, qreal radius, Scheme scheme);

} // namespace wisp::views
