#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

namespace wisp::views {

// Shows a tooltip after the pointer has rested for a given time (the toolkit's own delay is one for
// all). As an event filter on a widget it serves that widget; arm() serves painted targets.
class DelayedTip : public QObject {
    Q_OBJECT
public:
    explicit DelayedTip(QObject* parent = nullptr);

    // The widget shows `text` (read when the tip shows) after `delay_ms` of rest.
    static void attach(QWidget* widget, int delay_ms, std::function<QString()> text);

    // Shows `text` for `area` of `widget` after `delay_ms`, unless disarmed or re-armed first.
    void arm(QWidget* widget, const QRect& area, const QString& text, int delay_ms);
    void disarm();
    bool armed_for(const QRect& area) const { return m_timer.isActive() && area == m_area; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_now();

    QTimer m_timer;
    QPointer<QWidget> m_widget;
    QRect m_area;
    QString m_text;
    int m_delay = 0;
    std::function<QString()> m_source;
};

// Rich text that wraps within the tooltip's width (plain tooltips never wrap).
QString wrapped_tip(const QString& text, bool break_anywhere = false);

} // namespace wisp::views
