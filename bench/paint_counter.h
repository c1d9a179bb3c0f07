#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <optional>

namespace wisp::bench {

// Counts the paints of the widget it is installed on.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs the event loop until the widget has painted again and answers the microseconds since
// `since`; nullopt when no paint came within five seconds.
inline std::optional<double> until_painted(PaintCounter& counter, const QElapsedTimer& since) {
    const int before = counter.paints;
    while (counter.paints == before) {
        if (since.elapsed() > 5000)
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The paint event is counted as it starts; let it finish.
    QCoreApplication::processEvents();
    return double(since.nsecsElapsed()) / 1000.0;
}

} // namespace wisp::bench
