#pragma once

#include "shell/shortcuts.h"

#include <mutex>
#include <optional>
#include <string>

namespace wisp::windows {

// The application's one piece of shared state: the current shortcut pair and the message of the
// last failed registration at start. Each field has its own mutex; no function holds both.
class ShortcutRegistry {
public:
    ShortcutRegistry() = default; // the default pair, no error

    shortcuts::Bindings bindings() const;
    void set_bindings(const shortcuts::Bindings& bindings);

    std::optional<std::string> error() const;
    void set_error(std::optional<std::string> error);

    shortcuts::Status status() const;

private:
    mutable std::mutex m_bindings_mutex;
    shortcuts::Bindings m_bindings;
    mutable std::mutex m_error_mutex;
    std::optional<std::string> m_error;
};

} // namespace wisp::windows
