/*
 * Works out where the parts of a staged row's cells sit, and paints the include checkbox. The
 * layout functions draw nothing: they set rectangles from left to right by fixed paddings and
 * gaps, and those that take a direction mirror them within the cell at the end. Painting and hit
 * tests agree as long as both pass the same cell, direction and link flag. The age column's width
 * is measured from its texts and kept between calls.
 */
#include "views/widgets/row_paint.h"

#include "client/texts.h"
#include "views/theme/fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace wisp::views::staged_row {

namespace {

constexpr int kPadding = 12;
constexpr int kGap = 8;
constexpr int kBoxSize = 16;
// Start and box take 32 px of the 44 px include column, which leaves 12 px after the box.
constexpr int kBoxStart = 16;

// A rectangle laid out left to right within `cell`, mirrored when the layout is right to left.
QRect placed(const QRect& cell, QRect rect, Qt::LayoutDirection direction) {
    return QStyle::visualRect(direction, cell, rect);
}

} // namespace

QRect include_box(const QRect& cell, Qt::LayoutDirection direction) {
    const QRect box(cell.x() + kBoxStart, cell.y() + (cell.height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    return placed(cell, box, direction);
}

// Called for every entry cell, so the texts are measured again only when the font's key changes.
// The static cache has no lock: call it from the GUI thread.
int age_width() {
    static QString key;
    static int width = kAgeWidth;
    const QFont font = extra_small_font(QApplication::font());
    if (font.key() != key) {
        key = font.key();
        const QFontMetrics metrics(font);
        using client::time_texts;
        int widest = 0;
        for (const QString& age : {ui_text(time_texts::kNow), ui_text(time_texts::kMinutesShort, 59),
                                   ui_text(time_texts::kHoursShort, 23), ui_text(time_texts::kDaysShort, 99)})
            widest = std::max(widest, metrics.horizontalAdvance(age));
        // Two pixels of slack: a widest text of 31 px gives 33, one of 20 px stays at kAgeWidth,
        // 28.
        width = std::max(kAgeWidth, widest + 2);
    }
    return width;
}

// Fills the cell from its end backwards, and the text gets what is left. In a cell 300 px wide at
// x 0 with a 28 px age, the age starts at 260, the link at 224, and the text runs from 12 for 208
// px, or 240 px without a link.
EntryCell entry_cell(const QRect& cell, bool has_link, Qt::LayoutDirection direction) {
    const int top = cell.y() + (cell.height() - kButtonSize) / 2;
    // QRect::right is the last column inside the rectangle, so 1 is added to get the edge.
    int end = cell.right() + 1 - kPadding;
    EntryCell out;
    const int age = age_width();
    out.age = QRect(end - age, cell.y(), age, cell.height());
    end = out.age.left() - kGap;
    if (has_link) {
        out.link = QRect(end - kButtonSize, top, kButtonSize, kButtonSize);
        end = out.link.left() - kGap / 2;
    }
    out.text = QRect(cell.x() + kPadding, cell.y(), std::max(0, end - cell.x() - kPadding), cell.height());
    out.age = placed(cell, out.age, direction);
    out.text = placed(cell, out.text, direction);
    if (has_link)
        out.link = placed(cell, out.link, direction);
    return out;
}

ActionsCell actions_cell(const QRect& cell, Qt::LayoutDirection direction) {
    // The pair is 60 px wide, so in the 84 px column edit starts at 12 and remove at 44; mirrored,
    // they trade places.
    const int both = 2 * kButtonSize + 4;
    const int left = cell.x() + (cell.width() - both) / 2;
    const int top = cell.y() + (cell.height() - kButtonSize) / 2;
    ActionsCell out{QRect(left, top, kButtonSize, kButtonSize),
                    QRect(left + kButtonSize + 4, top, kButtonSize, kButtonSize)};
    out.edit = placed(cell, out.edit, direction);
    out.remove = placed(cell, out.remove, direction);
    return out;
}

// Coordinates count from the cell's own corner; its x and y are not used. At 300 px wide, cancel
// starts at 268, save at 236, and the field runs from 4 for 228 px, which leaves 4 px before save.
// A cell too narrow gives the field width 0.
EditorCell editor_cell(const QRect& cell) {
    const int top = (cell.height() - kButtonSize) / 2;
    EditorCell out;
    out.cancel = QRect(cell.width() - 4 - kButtonSize, top, kButtonSize, kButtonSize);
    out.save = QRect(out.cancel.left() - 4 - kButtonSize, top, kButtonSize, kButtonSize);
    out.field = QRect(4, (cell.height() - 32) / 2, std::max(0, out.save.left() - 4 - 4), 32);
    return out;
}

void paint_check_box(QPainter& painter, const QRect& box, Qt::CheckState state, bool focus_ring,
                     const Tokens& colors) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1 px border falls on whole pixels and stays sharp.
    const QRectF r = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    if (state == Qt::Unchecked) {
        painter.setPen(QPen(colors.control_edge, 1));
        painter.setBrush(colors.field_background);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.accent);
    }
    painter.drawRoundedRect(r, 4, 4);
    if (state != Qt::Unchecked) {
        QPen mark(colors.accent_foreground, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        const QPointF o = r.topLeft();
        // The mark's points are given on a 16-unit grid; the inset box is 15 px wide, so each unit
        // becomes 0.9375 px.
        const qreal s = r.width() / 16.0;
        if (state == Qt::Checked) {
            QPainterPath tick;
            tick.moveTo(o + QPointF(4 * s, 8.5 * s));
            tick.lineTo(o + QPointF(7 * s, 11.5 * s));
            tick.lineTo(o + QPointF(12 * s, 5 * s));
            painter.drawPath(tick);
        } else {
            // Partially checked: a dash instead of the tick.
            painter.drawLine(o + QPointF(4.5 * s, 8 * s), o + QPointF(11.5 * s, 8 * s));
        }
    }
    if (focus_ring) {
        painter.setPen(QPen(colors.focus, 2));
        painter.setBrush(Qt::NoBrush);
        // The ring covers the band from 1 to 3 px outside the box, so the caller's clip must leave
        // that much room.
        painter.drawRoundedRect(r.adjusted(-2.5, -2.5, 2.5, 2.5), 6, 6);
    }
    painter.restore();
}

} // namespace wisp::views::staged_row
