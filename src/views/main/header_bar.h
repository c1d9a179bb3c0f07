#pragma once

#include <QFrame>

class QHBoxLayout;

namespace wisp::views {

// A bar 52 px high at the top of the sidebar and of the content column: items centred with 8 px
// gaps, 12 px in at the start and 8 px at the end. Its empty parts drag the window.
class HeaderBar : public QFrame {
    Q_OBJECT
public:
    explicit HeaderBar(QWidget* parent = nullptr);

    // A label added here is the bar's title and reads as a heading.
    void add_start(QWidget* widget);
    void add_end(QWidget* widget);

private:
    QHBoxLayout* m_layout = nullptr;
    int m_start_count = 0;
};

} // namespace wisp::views
