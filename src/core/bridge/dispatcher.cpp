/*
 * Keeps the handlers in a hash map for lookup and their names in a separate list, because the map
 * has no stable order.
 */
#include "bridge/dispatcher.h"

#include "bridge/args.h"

namespace wisp::bridge {

void Dispatcher::add(const std::string& name, Handler handler) {
    // Tested before the assignment below creates the entry. A replaced command keeps its first
    // place and is listed once.
    if (m_handlers.find(name) == m_handlers.end())
        m_order.push_back(name);
    m_handlers[name] = std::move(handler);
}

bool Dispatcher::has(const std::string& name) const {
    return m_handlers.count(name) != 0;
}

std::vector<std::string> Dispatcher::names() const {
    return m_order;
}

Response Dispatcher::dispatch(const Request& request) const {
    auto it = m_handlers.find(request.command);
    if (it == m_handlers.end())
        return Response::rejected(Args::not_found_message(request.command));
    return it->second(request);
}

Dispatcher make_core_dispatcher() {
    // Registration order here sets the order of names().
    Dispatcher d;
    register_store_commands(d);
    register_credentials_commands(d);
    register_autostart_commands(d);
    register_export_commands(d);
    register_history_commands(d);
    register_sync_lock_commands(d);
    register_git_hook_commands(d);
    register_activity_commands(d);
    return d;
}

} // namespace wisp::bridge
