#pragma once

#include "bridge/args.h"
#include "bridge/request.h"
#include "common/commands.h"

#include <functional>
#include <string>
#include <type_traits>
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
    // Adds a command by its descriptor: its arguments are read as its argument record (the first
    // missing or mistyped key answers the bridge's rejection, and the handler does not run), then
    // `handler(args)`, or `handler(args, request)` where it needs the request's window, body or
    // headers, answers a Result of the command's answer type (a Status for void), or a Response
    // of its own making.
    template <typename A, typename R, typename F> void on(const Command<A, R>& command, F handler);
    bool has(const std::string& name) const;
    std::vector<std::string> names() const; // in the order they were added

    // Looks the name up (unknown: the bridge's not-found rejection) and runs the command.
    Response dispatch(const Request& request) const;

private:
    std::unordered_map<std::string, Handler> m_handlers;
    std::vector<std::string> m_order;
};

// The Response of a handler's result: its value as JSON (moved: a list may hold thousands of
// records), null for a Status, or the command's error text.
template <typename R, typename T> Response respond(Result<T>&& result) {
    static_assert(std::is_same_v<T, R>, "the handler answers another type than its command declares");
    if (!result)
        return Response::error(result.error());
    if constexpr (std::is_void_v<T>)
        return Response::null();
    else
        return Response::value(records::moved_json(std::move(result).value()));
}
template <typename R> Response respond(Response&& response) {
    return std::move(response);
}

template <typename A, typename R, typename F> void Dispatcher::on(const Command<A, R>& command, F handler) {
    add(command.name, [handler = std::move(handler)](const Request& request) -> Response {
        Args read(request);
        const A args = read.arguments<A>();
        if (!read.ok())
            return read.rejection();
        if constexpr (std::is_invocable_v<const F&, const A&, const Request&>)
            return respond<R>(handler(args, request));
        else
            return respond<R>(handler(args));
    });
}

// A request for `command` with these arguments, as wispctl and CoreApi send it.
template <typename A, typename R> Request request_for(const Command<A, R>& command, A args = {}) {
    Request request;
    request.command = command.name;
    request.args = records::moved_json(std::move(args));
    return request;
}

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
