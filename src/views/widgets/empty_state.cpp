#include "views/widgets/empty_state.h"

namespace wisp::views {

EmptyState::EmptyState(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setProperty("tone", QStringLiteral("muted"));
    setProperty("size", QStringLiteral("sm"));
    setContentsMargins(16, 24, 16, 24);
}

} // namespace wisp::views
