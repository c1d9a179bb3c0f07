#pragma once

#include <QObject>

class QWidget;

namespace wisp::views {

// Makes pressing and moving on a widget drag its window (through the window manager), as the
// header bars and the hint do. Presses on the widget's own controls stay theirs.
class DragRegion : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace wisp::views
