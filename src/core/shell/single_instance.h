#pragma once

#include "bridge/dispatcher.h"
#include "common/result.h"
#include "ipc/server.h"

#include <QLockFile>

#include <memory>
#include <string>

namespace wisp::single_instance {

// The outcome of a launch: either this process is the one app (it holds the instance lock and
// will answer on the socket), or another app was already running and has been asked to show its
// main window, and this process should end.
struct Claim {
    bool first = false;
    std::string forward_error;       // a running app was found but did not take the request
    std::unique_ptr<QLockFile> lock; // held while this process is the app
    std::string socket_path;
};

// Connects first: an app that answers is asked to show its main window. Otherwise takes the
// instance lock (waiting for an app that is still starting, whose lock is held but whose socket
// does not answer yet). Fails when the runtime directory or the lock cannot be used; a running app
// that does not take the request is reported in forward_error.
Result<Claim> claim();

// The commands the socket serves besides remote show and toggle: what needs the running app (its
// windows, its shortcuts, its sync run), the login item and writing an export file. Store and
// credential commands are refused there: wispctl runs those in its own process, and no other
// process of the user gets the API key or the queue's rows through the app.
bool served_on_socket(const std::string& command);

// How the app answers a request from the socket: the remote-control commands (show or toggle a
// window), then the commands served on the socket through `dispatcher`; every other command is
// refused with a message that says so.
bridge::Response answer(const bridge::Dispatcher& dispatcher, const bridge::Request& request);

// Starts answering at the claimed socket (a stale socket file is replaced).
Result<std::unique_ptr<ipc::Server>> serve(const Claim& claim, const bridge::Dispatcher& dispatcher);

} // namespace wisp::single_instance
