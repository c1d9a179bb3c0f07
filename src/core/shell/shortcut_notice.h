#pragma once

#include <QString>

#include <functional>
#include <string>

namespace wisp::shortcut_notice {

// The notification's texts for a registration message such as "Alt+Space could not be
// registered; another app may be using it. (...)".
QString title();
QString body(const std::string& message);

// Tells the user that a shortcut could not be registered, once per run: a desktop notification
// (org.freedesktop.Notifications on the session bus), else the tray icon's message. Clicking it
// runs `open_settings`.
void tell_once(const std::string& message, std::function<void()> open_settings);

} // namespace wisp::shortcut_notice
