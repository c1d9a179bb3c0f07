#pragma once

#include <QWidget>

namespace wisp::views {

// Tells a screen reader a line at once, whatever has the keyboard: Qt 6.4 has no announcement
// call, and what Orca speaks by itself is a notification becoming showing. The announcer is such
// an object (1×1, painted as nothing, outside any layout), shown afresh with each line.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* parent);

    // Speaks `text` (nothing for an empty one); the same text twice is spoken twice.
    void announce(const QString& text);
};

} // namespace wisp::views
