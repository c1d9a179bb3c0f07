/*
 * Paints an overlay card and its shadow. In light, render_light draws each layer's shape, blurs
 * it, stacks the layers into one alpha map and cuts the card out; paint_overlay_shadow keeps the
 * resulting pixmap in QPixmapCache and places it by overlay_shadow_margins. In dark it strokes one
 * line and needs neither cache nor margins. Rendering and placing must use the same margins, or
 * the shadow shifts against its card.
 */
#include "views/theme/shadow.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace wisp::views {
namespace {

// One shadow layer as a style sheet writes it: offset, blur radius, black at this opacity.
struct Layer {
    qreal dy;
    qreal blur;
    qreal opacity;
};
constexpr std::array<Layer, 3> kLight = {{{2, 8, 0.06}, {-6, 12, 0.03}, {14, 28, 0.08}}};

// Three box blurs come close to a Gaussian of sigma = blur / 2.
void box_blur(std::vector<float>& a, int w, int h, int r, bool horizontal) {
    if (r <= 0)
        return;
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    std::vector<float> line(static_cast<std::size_t>(n));
    // The divisor stays 2r + 1 at the borders too, where pixels outside count as 0, so the blur
    // fades out there.
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> float& {
            return horizontal ? a[static_cast<std::size_t>(l * w + i)]
                              : a[static_cast<std::size_t>(i * w + l)];
        };
        // The line is copied first because the results overwrite it while the window still needs
        // the old values.
        for (int i = 0; i < n; ++i)
            line[static_cast<std::size_t>(i)] = at(i);
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < n) ? line[static_cast<std::size_t>(i)] : 0.0f;
        for (int i = 0; i < n; ++i) {
            at(i) = sum * scale;
            const int out = i - r, in = i + r + 1;
            if (out >= 0)
                sum -= line[static_cast<std::size_t>(out)];
            if (in < n)
                sum += line[static_cast<std::size_t>(in)];
        }
    }
}

void gaussian(std::vector<float>& a, int w, int h, qreal sigma) {
    if (sigma <= 0)
        return;
    // Solves 3 * ((2r + 1)^2 - 1) / 12 = sigma^2, the variance of three boxes, for r. A sigma of 4
    // gives 3.53, rounded to 4.
    const int r =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        box_blur(a, w, h, r, true);
        box_blur(a, w, h, r, false);
    }
}

QPainterPath rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The light shadow of a card of `size` placed at the margins' top left, at device pixels.
QPixmap render_light(QSizeF size, qreal radius, qreal ratio) {
    const QMargins m = overlay_shadow_margins(Scheme::Light);
    const QSizeF logical(size.width() + m.left() + m.right(), size.height() + m.top() + m.bottom());
    // Rounded up so that a fractional size loses no partly covered pixel at the right or bottom.
    const int w = static_cast<int>(std::ceil(logical.width() * ratio));
    const int h = static_cast<int>(std::ceil(logical.height() * ratio));
    const QRectF card(QPointF(m.left(), m.top()), size);

    std::vector<float> total(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0f);
    for (const Layer& layer : kLight) {
        QImage shape(w, h, QImage::Format_Alpha8);
        shape.fill(0);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(ratio, ratio);
            p.fillPath(rounded(card.translated(0, layer.dy), radius), Qt::black);
        }
        std::vector<float> a(total.size());
        for (int y = 0; y < h; ++y) {
            const uchar* row = shape.constScanLine(y);
            for (int x = 0; x < w; ++x)
                a[static_cast<std::size_t>(y * w + x)] = row[x] / 255.0f;
        }
        // The buffer is in device pixels, so the logical sigma, half the blur, grows with the
        // ratio.
        gaussian(a, w, h, layer.blur / 2.0 * ratio);
        // Layers stack like painted layers: each covers what is below by its own opacity.
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Where all three layers cover fully: 0.06, then 0.06 + 0.03 * 0.94 = 0.0882, then
            // 0.0882 + 0.08 * 0.9118, about 0.161.
            const float cover = a[i] * static_cast<float>(layer.opacity);
            total[i] = total[i] + cover * (1.0f - total[i]);
        }
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int alpha = std::clamp(
                static_cast<int>(std::lround(total[static_cast<std::size_t>(y * w + x)] * 255.0f)), 0, 255);
            // Black has zero colour channels, so this value is already premultiplied.
            row[x] = qRgba(0, 0, 0, alpha);
        }
    }
    {
        // A shadow is never seen through the card itself, so a card that is not opaque stays clean.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        p.fillPath(rounded(card, radius), Qt::black);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Without this the pixmap would be drawn ratio times too large.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

QMargins overlay_shadow_margins(Scheme scheme) {
    if (scheme == Scheme::Dark)
        return {};
    // A layer is taken to reach its blur past the card, shifted by dy. The three give 28 at the
    // sides, 18 on top (12 + 6) and 42 below (28 + 14).
    int side = 0, top = 0, bottom = 0;
    for (const Layer& layer : kLight) {
        const int reach = static_cast<int>(std::ceil(layer.blur));
        side = std::max(side, reach);
        top = std::max(top, static_cast<int>(std::ceil(layer.blur - layer.dy)));
        bottom = std::max(bottom, static_cast<int>(std::ceil(layer.blur + layer.dy)));
    }
    return {side, top, side, bottom};
}

void paint_overlay_shadow(QPainter& painter, const QRectF& card, qreal radius, Scheme scheme) {
    if (card.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (scheme == Scheme::Dark) {
        // 0 0 1px 0 inset, white at 30 %: blurred over a pixel it shows as a faint line along the
        // inside of the edge, about two thirds as strong as the colour itself.
        painter.setPen(QPen(QColor(255, 255, 255, 51), 1.0));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1 px pen wholly inside the edge; the radius shrinks with
        // it so the corners stay concentric.
        painter.drawPath(rounded(card.adjusted(0.5, 0.5, -0.5, -0.5), std::max<qreal>(0, radius - 0.5)));
        painter.restore();
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Position and scheme are left out of the key: the pixmap is placed when drawn, and only light
    // gets here.
    const QString key = QStringLiteral("wisp-overlay-shadow:%1x%2:%3:%4")
                            .arg(card.width())
                            .arg(card.height())
                            .arg(radius)
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = render_light(card.size(), radius, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    const QMargins m = overlay_shadow_margins(Scheme::Light);
    painter.drawPixmap(QPointF(card.left() - m.left(), card.top() - m.top()), pixmap);
    painter.restore();
}

void paint_overlay_card(QPainter& painter, const QRectF& card, qreal radius, Scheme scheme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens(scheme).surface);
    painter.drawPath(rounded(card, radius));
    painter.restore();
    // Last, since the dark hairline lies inside the card and the fill would cover it.
    paint_overlay_shadow(painter, card, radius, scheme);
}

} // namespace wisp::views
