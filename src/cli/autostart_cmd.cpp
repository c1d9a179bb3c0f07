// wispctl autostart on|off|status: starting Wisp when the user logs in.
#include "bridge/dispatcher.h"
#include "cli/io.h"
#include "cli/subcommand.h"

#include <cstdio>
#include <iostream>

namespace wisp::cli {
namespace {

// Checks the one argument, turns it into a single request to the core dispatcher and words the
// reply from the "enabled" field that comes back. Reading and setting share the same dispatch and
// the same error path, and the registration at the bottom makes the function reachable by name.
int run_autostart(const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off" && args[0] != "status")) {
        std::fputs("Usage: wispctl autostart on|off|status\n", stderr);
        return kExitRejected;
    }
    const bridge::Request request = args[0] == "status"
                                        ? bridge::request_for(commands::kAutostartGet)
                                        : bridge::request_for(commands::kAutostartSet, {args[0] == "on"});
    auto response = bridge::make_core_dispatcher().dispatch(request);
    if (!response.ok())
        return print_response(response);
    // The message follows the state the core reports, not the word typed: "on" answered with
    // enabled=false prints that Wisp will not start. A missing key counts as off.
    const bool on = response.json().value("enabled", false);
    if (args[0] == "status")
        std::cout << (on ? "on" : "off") << '\n';
    else
        std::cout << (on ? "Wisp will start when you log in.\n" : "Wisp will not start when you log in.\n");
    return kExitOk;
}

const Registration autostart_registration{
    {"autostart", "autostart on|off|status\n      Start Wisp (hidden, in the tray) when you log in, or not",
     run_autostart}};

} // namespace
} // namespace wisp::cli
