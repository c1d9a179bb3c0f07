#include "views/theme/fonts.h"

#include <QApplication>
#include <QFontInfo>

#include <cmath>

namespace wisp::views {

qreal rem_px() {
    // Read often (painted rows ask for their fonts); the application font seldom changes.
    static QString key;
    static qreal px = 16;
    const QFont font = QApplication::font();
    if (font.key() != key) {
        key = font.key();
        const qreal small = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        px = small > 0 ? small / rem::kSmall : 16;
    }
    return px;
}

int rem_to_px(qreal size) {
    return static_cast<int>(std::lround(size * rem_px()));
}

QFont font_at(QFont base, qreal size) {
    base.setPixelSize(rem_to_px(size));
    return base;
}

QFont small_font(QFont base) {
    return font_at(std::move(base), rem::kSmall);
}

QFont extra_small_font(QFont base) {
    return font_at(std::move(base), rem::kExtraSmall);
}

} // namespace wisp::views
