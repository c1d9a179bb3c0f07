#pragma once

#include <QWidget>

namespace wisp::views {

// The lightning-bolt tile and the word "wisp". Pressing and moving on it drags the window.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace wisp::views
