#include "shell/shortcut_registry.h"

#include <utility>

namespace wisp::windows {

shortcuts::Bindings ShortcutRegistry::bindings() const {
    std::lock_guard lock(m_bindings_mutex);
    return m_bindings;
}

void ShortcutRegistry::set_bindings(const shortcuts::Bindings& bindings) {
    std::lock_guard lock(m_bindings_mutex);
    m_bindings = bindings;
}

std::optional<std::string> ShortcutRegistry::error() const {
    std::lock_guard lock(m_error_mutex);
    return m_error;
}

void ShortcutRegistry::set_error(std::optional<std::string> error) {
    std::lock_guard lock(m_error_mutex);
    m_error = std::move(error);
}

shortcuts::Status ShortcutRegistry::status() const {
    // One field at a time, so the two locks are never held together.
    const shortcuts::Bindings pair = bindings();
    return shortcuts::Status{pair.quick, pair.main, error()};
}

} // namespace wisp::windows
