#include "platform/font_warmup.h"

#include <QFontDatabase>
#include <QStringList>

#ifdef WISP_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <cstdlib>
#include <system_error>

#include <sched.h>

namespace wisp::platform {

namespace {

// The cores this process may run on: fewer than the machine has when it is confined to some.
unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace

FontWarmup::FontWarmup() {
    // On one core the helper could only take turns with the start it is meant to run beside. On
    // two, with the X server and the window manager on the same two, it still saves 2-2.5 ms.
    if (usable_cores() <= 1)
        return;
    // fontconfig reads the environment as it loads, and Qt's X11 platform (GTK's too, where it is
    // the platform theme) removes DESKTOP_STARTUP_ID from the environment while the QApplication is
    // built; the two must not overlap. No other call of Qt's libraries on that path changes it.
    if (std::getenv("DESKTOP_STARTUP_ID"))
        return;
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread: the first text field reads the fonts itself.
    }
}

FontWarmup::~FontWarmup() {
    wait();
}

void FontWarmup::run() {
#ifdef WISP_HAVE_FONTCONFIG
    // Thread-safe; Qt's own call to it later finds the configuration loaded.
    FcInit();
#endif
    std::unique_lock lock(m_mutex);
    m_told.wait(lock, [this] { return m_next != Next::Wait; });
    if (m_next != Next::Fill)
        return;
    lock.unlock();
    // Once a QGuiApplication exists, QFontDatabase may be used from any thread: it fills the
    // database under its own lock, which the main thread's first text then waits on.
    (void)QFontDatabase::families();
}

void FontWarmup::application_built() {
    {
        const std::lock_guard lock(m_mutex);
        if (m_next == Next::Wait)
            m_next = Next::Fill;
    }
    m_told.notify_one();
}

void FontWarmup::wait() {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_next == Next::Wait)
            m_next = Next::Stop;
    }
    m_told.notify_one();
    m_thread.join();
}

} // namespace wisp::platform
