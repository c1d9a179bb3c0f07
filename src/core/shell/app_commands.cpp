/*
 * Adds two window commands to the dispatcher's table; each turns its request into one call on
 * windows and answers null.
 */
#include "shell/app_commands.h"

#include "bridge/args.h"
#include "shell/windows.h"

namespace wisp::app_commands {

bridge::Response window_show(const bridge::Request& request) {
    bridge::Args args(request);
    const std::string label = args.string("label");
    if (!args.ok())
        return args.rejection();
    windows::show(QString::fromStdString(label));
    return bridge::Response::null();
}

bridge::Response window_hide(const bridge::Request& request) {
    // The window to hide comes from the request itself, so this command reads no arguments.
    windows::hide(QString::fromStdString(request.window));
    return bridge::Response::null();
}

void add_window_commands(bridge::Dispatcher& dispatcher) {
    dispatcher.add("window_show", window_show);
    dispatcher.add("window_hide", window_hide);
}

} // namespace wisp::app_commands
