#pragma once

#include <Qt>

class QLabel;
class QWidget;

namespace wisp::views {

// Right-to-left layouts mirror as a whole: a plain label aligns by its own text's direction (an
// English text stays left in a mirrored row), so the labels that belong to a mirrored row take
// the layout's start instead, and follow it when it changes.
void align_to_layout(QLabel* label, Qt::Alignment vertical = Qt::AlignVCenter);

// Does so for every label of the application that aligns to the start as labels do by default
// (their alignment left alone otherwise), as each is first shown. Call once, before the windows.
void align_labels_to_layout();

// What reads left to right in every language stays so inside a mirrored layout: times ("17:30"),
// key caps (Ctrl + Shift + L), addresses and code. A date or time field orders its parts when its
// display format is set: call this before.
void keep_left_to_right(QWidget* widget);

} // namespace wisp::views
