#pragma once

#include <QLabel>

namespace wisp::views {

// A block of centred muted text.
class EmptyState : public QLabel {
    Q_OBJECT
public:
    explicit EmptyState(const QString& text, QWidget* parent = nullptr);
};

} // namespace wisp::views
