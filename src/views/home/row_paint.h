#pragma once

#include "views/theme/tokens.h"
#include "views/widgets/icons.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace wisp::views::staged_row {

// Measures of a staged row, shared by the painting and the hit tests.
inline constexpr int kRowHeight = 40; // a 32 px line with 4 px above and below
inline constexpr int kIncludeWidth = 44;
inline constexpr int kActionsWidth = 84;
inline constexpr int kEntryMinWidth = 200;
inline constexpr int kButtonSize = 28;
inline constexpr int kAgeWidth = 28;
inline constexpr double kRestingOpacity = 0.6;

struct EntryCell {
    QRect text;
    QRect link; // empty without a link
    QRect age;
};
struct ActionsCell {
    QRect edit;
    QRect remove;
};

// Where things sit in a row's cells (mirrored for right-to-left layouts).
QRect include_box(const QRect& cell, Qt::LayoutDirection direction);
EntryCell entry_cell(const QRect& cell, bool has_link, Qt::LayoutDirection direction);
ActionsCell actions_cell(const QRect& cell, Qt::LayoutDirection direction);
// The text field and the two buttons of the inline editor, within the entry cell.
struct EditorCell {
    QRect field;
    QRect save;
    QRect cancel;
};
EditorCell editor_cell(const QRect& cell);

struct ButtonLook {
    bool hovered = false;
    bool pressed = false;
    bool focus_ring = false;
    bool enabled = true;
    double opacity = 1.0;
};

// A small icon-only ghost button: a faint fill under the pointer, a ring for keyboard focus.
void paint_icon_button(QPainter& painter, const QRect& rect, Icon icon, const ButtonLook& look,
                       const Tokens& colors);
// The include checkbox.
void paint_check_box(QPainter& painter, const QRect& box, Qt::CheckState state, bool focus_ring,
                     const Tokens& colors);

// Fonts of the theme's text sizes, from a base font.
QFont small_font(QFont base);
QFont extra_small_font(QFont base);

} // namespace wisp::views::staged_row
