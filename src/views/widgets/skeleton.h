#pragma once

#include <QWidget>

#include <vector>

namespace wisp::views {

// Loading placeholder: rounded bars with a shimmer that runs only while they are visible.
class Skeleton : public QWidget {
    Q_OBJECT
public:
    // One bar per entry: its width (0: the whole width) and height.
    explicit Skeleton(std::vector<QSize> bars, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::vector<QSize> m_bars;
    int m_timer = 0;
    qreal m_phase = 0;
};

} // namespace wisp::views
