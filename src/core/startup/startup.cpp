/*
 * Puts off work that the start need not wait for, and reports timings when profiling is on. Once
 * hold_until_ready() has been called, after_ready() queues its steps instead of running them, and
 * begin_idle_steps() lets the queue drain through the event loop, one step per zero timer. The
 * marks go to stderr, and only when WISP_STARTUP_PROFILE is "1".
 */
#include "startup/startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <time.h>

namespace wisp::startup {
namespace {

struct Queue {
    std::deque<std::function<void()>> steps;
    bool held = false;
    bool started = false;
    // True while a timer for run_next() is pending, so that at most one is under way.
    bool scheduled = false;
};

Queue& queue() {
    static Queue q;
    return q;
}

void schedule_next();

void run_next() {
    Queue& q = queue();
    // Cleared before the step runs, so a step that queues another can schedule it; the
    // schedule_next() at the end then finds a timer pending and returns.
    q.scheduled = false;
    if (q.steps.empty())
        return;
    // Moved out and popped before the call, because the step may itself add to the queue.
    std::function<void()> step = std::move(q.steps.front());
    q.steps.pop_front();
    step();
    // Steps added after the queue has run dry are drained in the same way, so this mark can appear
    // more than once.
    if (q.steps.empty())
        mark("idle done");
    schedule_next();
}

void schedule_next() {
    Queue& q = queue();
    if (!q.started || q.scheduled || q.steps.empty() || !QCoreApplication::instance())
        return;
    q.scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &run_next);
}

bool profiling() {
    static const bool on = [] {
        const char* value = std::getenv("WISP_STARTUP_PROFILE");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

// Marks once the first paint of the window it watches has been flushed, then goes away.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, const char* phase) : QObject(window), m_phase(phase) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A window can be painted again before the timer fires; m_seen keeps that from making a
        // second mark.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The rest of the window paints and is flushed in the same pass.
            QTimer::singleShot(0, this, [this] {
                mark(m_phase);
                deleteLater();
            });
        }
        return false;
    }

private:
    const char* m_phase;
    bool m_seen = false;
};

} // namespace

void mark_first_paint(QWidget* window, const char* phase) {
    if (profiling() && window)
        new FirstPaint(window, phase);
}

void hold_until_ready() {
    queue().held = true;
}

void after_ready(std::function<void()> step) {
    // The hold is not lifted again, so steps handed in after begin_idle_steps() are still queued;
    // without a hold the step runs inside this call.
    if (!queue().held) {
        step();
        return;
    }
    queue().steps.push_back(std::move(step));
    schedule_next();
}

void begin_idle_steps() {
    queue().started = true;
    schedule_next();
}

bool starting() {
    return queue().held && !queue().started;
}

void mark_peak_memory() {
    if (!profiling())
        return;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            // The number follows the six characters of the label, and atoll() skips the blanks:
            // "VmHWM:   51200 kB" prints 51200, in kB.
            std::fprintf(stderr, "wisp: peak memory %lld\n", std::atoll(line + 6));
            std::fflush(stderr);
            break;
        }
    }
    std::fclose(status);
}

void mark(const char* phase) {
    if (!profiling())
        return;
    // CLOCK_MONOTONIC is shared by every process on the machine, so the reader can place the
    // phases against the moment it started this one.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds and nanoseconds are joined into one count: 12 s and 500 ns print as 12000000500.
    std::fprintf(stderr, "wisp: phase %s %lld\n", phase,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

} // namespace wisp::startup
