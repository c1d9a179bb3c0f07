#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QFrame;
class QTimer;
class QWidget;

namespace wisp::views {

// A tooltip of our own for `target`: the text and, optionally, an accelerator's key caps, shown
// after the pointer has rested on the target for `delay_ms` and hidden when it leaves or presses.
class HoverTip : public QObject {
    Q_OBJECT
public:
    HoverTip(QWidget* target, QString text, QString accelerator = {}, int delay_ms = 300);
    ~HoverTip() override;

    bool visible() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_tip();
    void hide_tip();

    QWidget* m_target;
    QString m_text;
    QString m_accelerator;
    QTimer* m_timer;
    QPointer<QFrame> m_tip;
};

} // namespace wisp::views
