// The real desktop app with one thing more, for the crash tests: a second local socket, at
// $WISP_CAPTURE_SOCKET, on which captures are staged through the app's own command table, in the
// app's process, as its quick bar stages them.
#include "bridge/dispatcher.h"
#include "ipc/server.h"
#include "shell/run.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    return wisp::run(argc, argv, [](wisp::bridge::Dispatcher& dispatcher) -> std::shared_ptr<void> {
        const char* path = std::getenv("WISP_CAPTURE_SOCKET");
        auto server = std::make_shared<wisp::ipc::Server>(
            [&dispatcher](const wisp::bridge::Request& request) { return dispatcher.dispatch(request); });
        auto listening =
            path ? server->listen(path) : wisp::Status(wisp::fail("WISP_CAPTURE_SOCKET is not set"));
        if (!listening) {
            std::fprintf(stderr, "capture_app: %s\n", listening.error().c_str());
            std::exit(1);
        }
        return server;
    });
}
