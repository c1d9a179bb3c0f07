// wispctl toggle quick|main, wispctl show quick|main|history|settings: remote control of the running app,
// for desktops where the app cannot grab its own shortcuts (bind these in the desktop's settings).
#include "cli/io.h"
#include "cli/subcommand.h"
#include "ipc/ipc.h"

#include <cstdio>
#include <set>

namespace wisp::cli {
namespace {

// The label is checked against the allowed set before the app is contacted, so a typing mistake
// exits with kExitRejected even when no app is running. The usage text is built from the same set
// and thus lists the choices alphabetically, for example "history|main|quick|settings".
int remote(const char* verb, const char* command, const std::set<std::string>& labels,
           const std::vector<std::string>& args) {
    if (args.size() != 1 || labels.count(args[0]) == 0) {
        std::string choices;
        for (const auto& label : labels)
            choices += (choices.empty() ? "" : "|") + label;
        std::fprintf(stderr, "Usage: wispctl %s %s\n", verb, choices.c_str());
        return kExitRejected;
    }
    bridge::Request request;
    request.command = command;
    // The nested braces make an object with one member, such as {"label":"main"}, not an array.
    request.args = {{"label", args[0]}};
    auto response = ipc::send_to_app(request);
    // This covers a request that got no answer; an answer that reports an error or a rejection is
    // handled below, where print_response picks the status.
    if (!response) {
        std::fprintf(stderr, "%s\n", response.error().c_str());
        return kExitFailed;
    }
    if (!response->ok())
        return print_response(*response);
    // A successful answer is not printed; the exit status alone reports it.
    return kExitOk;
}

int run_toggle(const std::vector<std::string>& args) {
    return remote("toggle", ipc::kToggleCommand, {"quick", "main"}, args);
}

int run_show(const std::vector<std::string>& args) {
    return remote("show", ipc::kShowCommand, {"quick", "main", "history", "settings"}, args);
}

const Registration toggle_registration{
    {"toggle",
     "toggle quick|main\n      Show the window, or hide it when it has focus (needs the running app)",
     run_toggle}};
const Registration show_registration{{"show",
                                      "show quick|main|history|settings\n      Show the quick bar, the main "
                                      "window, or its History or Settings page",
                                      run_show}};

} // namespace
} // namespace wisp::cli
