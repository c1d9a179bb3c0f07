/*
 * Two clocks behind one interface: one runs on Qt timers and the event loop, the other keeps its
 * own time and fires callbacks inside advance(). Both hand out increasing ids and drop a timer
 * from their map before running its callback, so a callback can schedule again or cancel its own
 * id without harm.
 */
#include "client/time/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <unordered_map>

namespace wisp::client {

namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { m_elapsed.start(); }

    std::chrono::milliseconds now() const override { return std::chrono::milliseconds(m_elapsed.elapsed()); }

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        const TimerId id = m_next_id++;
        // Parented to the application so that no timer outlives the event loop's thread.
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, cb = std::move(callback)] {
            m_timers.erase(id);
            // Deletion is deferred because the running callback belongs to this timer's
            // connection; deleting the timer here would destroy it mid-call.
            timer->deleteLater();
            cb();
        });
        m_timers.emplace(id, timer);
        timer->start(delay);
        return id;
    }

    void cancel(TimerId id) override {
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        // The pointer is null once the application has destroyed its child timers.
        if (it->second) {
            it->second->stop();
            it->second->deleteLater();
        }
        m_timers.erase(it);
    }

private:
    QElapsedTimer m_elapsed;
    TimerId m_next_id = 1;
    std::unordered_map<TimerId, QPointer<QTimer>> m_timers;
};

} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

Clock::TimerId FakeClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback) {
    const TimerId id = m_next_id++;
    // A negative delay counts as zero, so no due time lies in the past and advance() does not step
    // backwards to reach one.
    m_timers.emplace(std::make_pair(m_now + std::max(delay, std::chrono::milliseconds(0)), id),
                     std::move(callback));
    return id;
}

void FakeClock::cancel(TimerId id) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->first.second == id) {
            m_timers.erase(it);
            return;
        }
    }
}

void FakeClock::advance(std::chrono::milliseconds by) {
    const auto target = m_now + by;
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        auto node = m_timers.extract(m_timers.begin());
        // Time stands at the due moment during the callback, so new delays count from there: a
        // timer rescheduling itself every 100 ms, advanced by 250, fires at 100 and 200 and is
        // next due at 300.
        m_now = node.key().first;
        node.mapped()();
    }
    m_now = target;
}

bool FakeClock::advance_to_next() {
    if (m_timers.empty())
        return false;
    advance(m_timers.begin()->first.first - m_now);
    return true;
}

std::chrono::milliseconds FakeClock::next_due() const {
    // Zero means either no timer or one due now; pending() tells them apart.
    return m_timers.empty() ? std::chrono::milliseconds(0) : m_timers.begin()->first.first - m_now;
}

} // namespace wisp::client
