/*
 * Gives the overlay shadow no room and paints nothing for it.
 */
#include "views/theme/shadow.h"

#include <QPainter>

namespace wisp::views {

QMargins overlay_shadow_margins(Scheme) {
    return {};
}

void paint_overlay_shadow(QPainter&, const QRectF&, qreal, Scheme) {}

} // namespace wisp::views
