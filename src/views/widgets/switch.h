#pragma once

#include <QAbstractButton>

namespace wisp::views {

// An on/off switch: a rounded track with a round thumb, filled with the accent when on. Checkable;
// screen readers hear it as a check box with its accessible name and checked state.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace wisp::views
