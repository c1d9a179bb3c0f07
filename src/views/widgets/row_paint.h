#pragma once

#include "views/theme/tokens.h"
#include "views/widgets/icon_button.h"
#include "views/widgets/icons.h"

#include <QRect>

class QPainter;

namespace wisp::views::staged_row {

// Measures of a staged row, shared by the painting and the hit tests.
inline constexpr int kRowHeight = 40; // a 32 px line with 4 px above and below
inline constexpr int kIncludeWidth = 44;
inline constexpr int kActionsWidth = 84;
inline constexpr int kEntryMinWidth = 200;
inline constexpr int kButtonSize = kIconButtonSize;
inline constexpr int kAgeWidth = 28; // the least; see age_width()
inline constexpr double kRestingOpacity = kIconButtonRestingOpacity;

struct EntryCell {
    QRect text;
    QRect link; // empty without a link
    QRect age;
};
struct ActionsCell {
    QRect edit;
    QRect remove;
};

// The age column: as wide as the widest compact age ("59m", "23h", "now") in the user's language
// at the current font, and kAgeWidth at least.
int age_width();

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

// A row's buttons are painted as the icon buttons elsewhere look.
using ButtonLook = IconButtonLook;
using views::paint_icon_button;

// The include checkbox.
void paint_check_box(QPainter& painter, const QRect& box, Qt::CheckState state, bool focus_ring,
                     const Tokens& colors);

} // namespace wisp::views::staged_row
