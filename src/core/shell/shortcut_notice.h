#pragma once

#include <QString>

#include <functional>
#include <string>

namespace wisp::shortcut_notice {

// What the notice is about.
enum Kind {
    // A shortcut could not be registered, or the desktop refused it.
    kNotWorking,
    // No key taken here reaches every application: the desktop's own settings must run them.
    kNoWholeDesktop,
    // The default quick key belonged to someone else, so another was taken.
    kMoved,
};

// The notification's texts for a registration message such as "Alt+Space could not be
// registered; another app may be using it. (...)"; `key` is the key a kMoved notice names.
QString title(Kind kind = kNotWorking, const QString& key = {});
QString body(const std::string& message, Kind kind = kNotWorking);

// Tells the user about the shortcuts once per run: a desktop notification
// (org.freedesktop.Notifications on the session bus), else the tray icon's message. Clicking it
// runs `open_settings`.
void tell_once(Kind kind, const std::string& message, std::function<void()> open_settings,
               const QString& key = {});

} // namespace wisp::shortcut_notice
