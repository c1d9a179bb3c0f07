#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace wisp::platform {

// Reads the system's fonts on a helper thread while the app starts, so that the first text field
// does not wait for them on the main thread: fontconfig's configuration files and caches while the
// QApplication is built, then Qt's font database once it exists (together a few milliseconds of
// every start).
//
// Where it cannot help it starts nothing, and the first text field reads the fonts as before.
class FontWarmup {
public:
    // Starts before the QApplication is built.
    FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;
    // Waits, like wait().
    ~FontWarmup();

    // The QApplication exists: Qt's font database may be filled too.
    void application_built();

    // Returns once the helper is done; it is called before the first change of a widget (see
    // run()) and so before the QApplication goes away. Qt's font database is left alone when
    // application_built() was not called first.
    void wait();

private:
    enum class Next { Wait, Fill, Stop };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_told;
    Next m_next = Next::Wait;
    std::thread m_thread;
};

} // namespace wisp::platform
