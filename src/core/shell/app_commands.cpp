/*
 * Connects two dispatcher commands to the windows module: show takes its label from the arguments,
 * hide from the request itself, and both answer success once the call returns.
 */
#include "shell/app_commands.h"

#include "bridge/args.h"
#include "shell/windows.h"

namespace wisp::app_commands {

wisp::Status window_show(const WindowLabel& args) {
    windows::show(QString::fromStdString(args.label));
    return {};
}

wisp::Status window_hide(NoArgs, const bridge::Request& request) {
    windows::hide(QString::fromStdString(request.window));
    return {};
}

void add_window_commands(bridge::Dispatcher& dispatcher) {
    dispatcher.on(commands::kWindowShow, window_show);
    dispatcher.on(commands::kWindowHide, window_hide);
}

} // namespace wisp::app_commands
