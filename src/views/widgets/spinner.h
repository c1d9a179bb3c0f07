#pragma once

#include <QWidget>

namespace wisp::views {

// A small turning arc in the text colour; turns only while visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 16, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_size;
    int m_timer = 0;
    int m_angle = 0;
};

} // namespace wisp::views
