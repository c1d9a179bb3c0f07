#pragma once

#include "bridge/request.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wisp::bridge {

// The command table: names to handlers. Commands run synchronously, one at a time, on the thread
// that calls dispatch().
class Dispatcher {
public:
    using Handler = std::function<Response(const Request&)>;

    // Adds a command; a second add() of the same name replaces the first.
    void add(const std::string& name, Handler handler);
    bool has(const std::string& name) const;
    std::vector<std::string> names() const; // in the order they were added

    // Looks the name up (unknown: the bridge's not-found rejection) and runs the command.
    Response dispatch(const Request& request) const;

private:
    std::unordered_map<std::string, Handler> m_handlers;
    std::vector<std::string> m_order;
};

// The store's commands (queue_, outbox_, commit_, settings_, cache_, proof_file_, stage_micro_log).
void register_store_commands(Dispatcher& dispatcher);
// credentials_load, credentials_save, credentials_clear.
void register_credentials_commands(Dispatcher& dispatcher);
// autostart_get, autostart_set.
void register_autostart_commands(Dispatcher& dispatcher);
// export_write.
void register_export_commands(Dispatcher& dispatcher);
// history_page, history_markdown, proof_file_locate.
void register_history_commands(Dispatcher& dispatcher);
// sync_lock_acquire (answers the path of the home directory's sync.lock once this caller holds
// it; false while another run, in this process or another, holds it) and sync_lock_release
// ({"path": that path}).
void register_sync_lock_commands(Dispatcher& dispatcher);

// git_hook_install, git_hook_uninstall, git_hook_status ({"repo": folder}) and git_hook_list: the
// post-commit hook that stages each new commit, and the repositories that have it.
void register_git_hook_commands(Dispatcher& dispatcher);

// activity_between ({"from", "to"}: time stamps): whether anything was staged or committed then.
void register_activity_commands(Dispatcher& dispatcher);

// A dispatcher holding every command of the core that needs no running desktop shell. The shell
// adds its own window and shortcut commands to this.
Dispatcher make_core_dispatcher();

} // namespace wisp::bridge
