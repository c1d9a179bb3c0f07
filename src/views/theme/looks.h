#pragma once

class QLineEdit;
class QWidget;

namespace wisp::views {

// Looks the style sheet selects by a widget's dynamic property; the property's values are the
// selectors' own, written in one place (looks.cpp). Set before the widget is first shown; a change
// on a shown widget needs repolish().

// tone: a label's text colour; on a soft button, its danger tint.
enum class Tone { Muted, Danger };
// size: a label's text size (measures::kTextXs, kTextSm).
enum class TextSize { Xs, Sm };
// surface: a frame's fill and corners.
enum class Surface { Card, FieldGroup, Sidebar, Header, Tooltip, Overlay };
// field: a text field's fill (the bare one has none: it sits inside a field group).
enum class Field { Secondary, Bare };

void set_look(QWidget* widget, Tone tone);
void set_look(QWidget* widget, TextSize size);
void set_look(QWidget* widget, Surface surface);
void set_look(QWidget* widget, Field field);

// The field is never narrower than its placeholder needs at the field's font (its look set first),
// so that the hint reads whole in any language and at any font size.
void fit_placeholder(QLineEdit* field);
// The width at which the field shows its placeholder whole.
int placeholder_width(QLineEdit* field);

} // namespace wisp::views
