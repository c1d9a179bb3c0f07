#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QObject;

namespace wisp::client {

// Monotonic time and one-shot timers, injectable so that tests never wait for real seconds.
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    // Milliseconds on a monotonic scale (only differences mean anything).
    virtual std::chrono::milliseconds now() const = 0;
    // Calls `callback` once, from the event loop, after `delay`. Never calls it synchronously.
    virtual TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Forgets a timer that has not fired yet; an unknown or fired id is ignored.
    virtual void cancel(TimerId id) = 0;

    // The process's clock: QElapsedTimer and single-shot QTimers.
    static Clock& system();
};

// A clock that moves only when told to. Timers fire in order of their due time (then of
// scheduling) during advance().
class FakeClock final : public Clock {
public:
    std::chrono::milliseconds now() const override { return m_now; }
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    // Moves time forward by `by`, firing every timer that falls due on the way, timers scheduled
    // by those callbacks included.
    void advance(std::chrono::milliseconds by);
    // Moves time to the next timer and fires it (and any due at the same time); false when none.
    bool advance_to_next();
    std::size_t pending() const { return m_timers.size(); }
    // Delay until the next timer, if any.
    std::chrono::milliseconds next_due() const;

private:
    std::chrono::milliseconds m_now{0};
    TimerId m_next_id = 1;
    // (due, id) -> callback; the id keeps timers due at the same time in scheduling order.
    std::map<std::pair<std::chrono::milliseconds, TimerId>, std::function<void()>> m_timers;
};

} // namespace wisp::client
