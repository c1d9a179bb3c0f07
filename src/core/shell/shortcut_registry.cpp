/*
 * Passes the shortcut state around by value: each getter copies its field under that field's mutex
 * and each setter replaces it under the same one, so a caller's copy stays valid whatever is set
 * afterwards.
 */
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

std::optional<shortcuts::Granted> ShortcutRegistry::granted() const {
    std::lock_guard lock(m_granted_mutex);
    return m_granted;
}

void ShortcutRegistry::set_granted(std::optional<shortcuts::Granted> granted) {
    std::lock_guard lock(m_granted_mutex);
    m_granted = std::move(granted);
}

// The result is not one atomic snapshot: a setter may run between two reads, so the error can
// belong to a later registration than the pair beside it.
shortcuts::Status ShortcutRegistry::status() const {
    // One field at a time, so no two locks are ever held together.
    const shortcuts::Bindings pair = bindings();
    std::optional<std::string> last_error = error();
    return shortcuts::Status{pair.quick, pair.main, std::move(last_error), granted(), whole_desktop()};
}

} // namespace wisp::windows
