// wispctl invoke NAME [JSON|-] [--body FILE|-] [--header NAME=VALUE]... [--window LABEL]
//
// Runs one command of the core in-process against the same home directory as the app. Commands
// that need the running app (windows, shortcuts) are forwarded to it over its local socket.
#include "bridge/dispatcher.h"
#include "cli/io.h"
#include "cli/subcommand.h"
#include "common/ascii.h"
#include "ipc/ipc.h"

#include <cstdio>
#include <iostream>
#include <set>

namespace wisp::cli {
namespace {

// Builds one bridge request from the command line and prints the response to it. Options may stand
// before, between or after the two plain words, the command name and then its JSON arguments, and
// the JSON is parsed only once the whole line has been read. The core dispatcher has first claim
// on a name; one that it lacks and that is in this set goes to the running app.
const std::set<std::string>& app_commands() {
    using namespace commands;
    static const std::set<std::string> names = {kWindowShow.name, kWindowHide.name, kShortcutsGet.name,
                                                kShortcutsApply.name, kShortcutsPause.name};
    return names;
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "wispctl invoke: %s\n", message.c_str());
    return kExitRejected;
}

int run_invoke(const std::vector<std::string>& args) {
    bridge::Request request;
    std::optional<std::string> json_text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index forward, so a value is not looked at again as an argument. At
        // the end of the line it returns nothing and leaves the index alone.
        auto next = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            (void)what;
            return args[++i];
        };
        if (a == "--body") {
            auto file = next("--body");
            if (!file)
                return usage_error("--body needs a file name, or - for standard input");
            // The file is opened while the line is still being read, so a bad path is refused
            // before any command runs.
            auto source = body_source(*file);
            if (!source)
                return usage_error(source.error());
            request.body_source = std::move(*source);
        } else if (a == "--header") {
            auto header = next("--header");
            auto eq = header ? header->find('=') : std::string::npos;
            // Position 0 would mean an empty name. An empty value is accepted: "X-A=" stores ""
            // under "x-a".
            if (!header || eq == std::string::npos || eq == 0)
                return usage_error("--header needs NAME=VALUE");
            // Lower-casing makes "X-A=1" and "x-a=2" the same key, and the later value stays.
            const std::string name = ascii::lower(header->substr(0, eq));
            request.headers[name] = header->substr(eq + 1);
        } else if (a == "--window") {
            auto label = next("--window");
            if (!label)
                return usage_error("--window needs a window label");
            request.window = *label;
        } else if (request.command.empty()) {
            request.command = a;
        } else if (!json_text) {
            json_text = a;
        } else {
            return usage_error("unexpected argument '" + a + "'");
        }
    }
    if (request.command.empty())
        return usage_error("missing command name (usage: wispctl invoke NAME [JSON|-])");

    if (json_text) {
        std::string text = *json_text;
        // This takes standard input to its end before the command starts, so the JSON and a "-"
        // body cannot both draw on it.
        if (text == "-") {
            auto in = read_file_or_stdin("-");
            if (!in)
                return usage_error(in.error());
            text = std::move(*in);
        }
        // The last argument turns exceptions off: malformed text comes back as a discarded value,
        // which has to be tested before the type is.
        request.args = Json::parse(text, nullptr, false);
        if (request.args.is_discarded())
            return usage_error("the arguments are not valid JSON");
        // Valid JSON that is not an object, such as [1] or 3, stops here.
        if (!request.args.is_object())
            return usage_error("the arguments must be a JSON object");
    }

    const bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    // A name found in neither place still goes to dispatch below, so the answer about it comes
    // from the dispatcher.
    if (!dispatcher.has(request.command) && app_commands().count(request.command)) {
        auto forwarded = ipc::send_to_app(request);
        if (!forwarded) {
            std::fprintf(stderr, "%s\n", forwarded.error().c_str());
            return kExitFailed;
        }
        return print_response(*forwarded);
    }
    return print_response(dispatcher.dispatch(request));
}

const Registration registration{{"invoke",
                                 "invoke NAME [JSON|-] [--body FILE|-] [--header NAME=VALUE]... "
                                 "[--window LABEL]\n      Run one command of the core and print its "
                                 "result as JSON",
                                 run_invoke}};

} // namespace
} // namespace wisp::cli
