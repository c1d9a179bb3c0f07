/*
 * Paints the application's tile and word as one widget and turns a left press on it into a window
 * move. sizeHint() and paintEvent() use the same word_font() and the same tile and gap sizes, so a
 * change to one of these reaches both the room asked for and the drawing.
 */
#include "views/widgets/brand_mark.h"

#include "views/theme/fonts.h"
#include "views/theme/theme.h"
#include "views/widgets/icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWindow>

namespace wisp::views {
namespace {

constexpr int kTile = 24;
constexpr qreal kTileRadius = 3;
constexpr int kBolt = 14;
constexpr int kTileGap = 10;
const QString kWord = QStringLiteral("wisp");

QFont word_font(QFont font) {
    font.setPixelSize(rem_to_px(rem::kSmall));
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::PercentageSpacing, 97.5); // -0.025 em
    return font;
}

} // namespace

BrandMark::BrandMark(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Wisp"));
}

QSize BrandMark::sizeHint() const {
    return {kTile + kTileGap + QFontMetrics(word_font(font())).horizontalAdvance(kWord) + 1, kTile};
}

void BrandMark::paintEvent(QPaintEvent*) {
    const Tokens& t = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int top = (height() - kTile) / 2;
    // Laid out as for left to right and then mirrored inside rect(): at a width of 80 the tile
    // moves from x 0 to x 56 in a right-to-left layout.
    const QRect tile = QStyle::visualRect(layoutDirection(), rect(), QRect(0, top, kTile, kTile));
    QPainterPath path;
    path.addRoundedRect(QRectF(tile), kTileRadius, kTileRadius);
    p.fillPath(path, t.accent);
    const QRect bolt(tile.left() + (kTile - kBolt) / 2, tile.top() + (kTile - kBolt) / 2, kBolt, kBolt);
    icon(Icon::Bolt, t.accent_foreground).paint(&p, bolt);

    p.setFont(word_font(font()));
    p.setPen(t.foreground);
    const QRect word = QStyle::visualRect(layoutDirection(), rect(),
                                          QRect(kTile + kTileGap, top, width() - kTile - kTileGap, kTile));
    p.drawText(word, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, kWord);
}

void BrandMark::mousePressEvent(QMouseEvent* event) {
    // Part of the window's drag region, like a title bar.
    if (event->button() == Qt::LeftButton) {
        // The handle is null until the window has a native one, and startSystemMove() returns
        // false where the platform cannot do it; the press then goes on to the base class.
        if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) {
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

} // namespace wisp::views
