#pragma once

#include "shell/shortcuts.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace wisp::windows {

// The application's one piece of shared state: the current shortcut pair, the message of the
// last failed registration (at start, or the desktop's later refusal) and what the desktop
// granted. Each field has its own mutex; no function holds two.
class ShortcutRegistry {
public:
    ShortcutRegistry() = default; // the default pair, no error

    shortcuts::Bindings bindings() const;
    void set_bindings(const shortcuts::Bindings& bindings);

    std::optional<std::string> error() const;
    void set_error(std::optional<std::string> error);

    // What a desktop that decides on the shortcuts itself bound; nothing elsewhere.
    std::optional<shortcuts::Granted> granted() const;
    void set_granted(std::optional<shortcuts::Granted> granted);

    // Whether the keys reach every application (see shortcuts::Status).
    bool whole_desktop() const { return m_whole_desktop.load(); }
    void set_whole_desktop(bool whole) { m_whole_desktop.store(whole); }

    shortcuts::Status status() const;

private:
    mutable std::mutex m_bindings_mutex;
    shortcuts::Bindings m_bindings;
    mutable std::mutex m_error_mutex;
    std::optional<std::string> m_error;
    mutable std::mutex m_granted_mutex;
    std::optional<shortcuts::Granted> m_granted;
    std::atomic<bool> m_whole_desktop{true};
};

} // namespace wisp::windows
