/*
 * Shows a centred, word-wrapped message in the muted small style; as plain text, markup in it
 * appears literally.
 */
#include "views/widgets/empty_state.h"
#include "views/theme/looks.h"

namespace wisp::views {

EmptyState::EmptyState(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    set_look(this, Tone::Muted);
    set_look(this, TextSize::Sm);
    setContentsMargins(16, 24, 16, 24);
}

} // namespace wisp::views
