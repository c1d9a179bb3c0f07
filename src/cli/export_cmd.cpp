// wispctl export [--format json|csv|md] [--since DATE] [--output FILE]: the local entries and
// commits, newest first, on standard output or into a file.
#include "bridge/dispatcher.h"
#include "cli/io.h"
#include "cli/subcommand.h"
#include "store/exporter.h"
#include "store/now_iso.h"
#include "store/queue.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace wisp::cli {
namespace {

// Reads the options, checks format and date before any export begins, then takes one of two
// routes. With --output the whole job goes to the core dispatcher as a command; without it the
// queue is opened here and the exporter writes straight to standard output. Usage errors leave
// with kExitRejected before either route does its work.
constexpr const char* kExportUsage =
    "Usage: wispctl export [--format json|csv|md] [--since DATE] [--output FILE]";

int export_usage_error(const std::string& message) {
    std::fprintf(stderr, "wispctl export: %s\n%s\n", message.c_str(), kExportUsage);
    return kExitRejected;
}

int run_export(const std::vector<std::string>& args) {
    std::string format = "json";
    std::optional<std::string> since;
    std::optional<std::string> output;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first '=', so "--output=a=b.json" keeps "a=b.json" as its value.
        // "--since=" gives a value that is present but empty, so the next argument is not taken
        // for it.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name != "--format" && name != "--since" && name != "--output")
            return export_usage_error("unexpected argument '" + args[i] + "'");
        if (!value) {
            if (i + 1 >= args.size())
                return export_usage_error(name + " needs a value");
            // Takes the next argument whatever it looks like and steps over it. A repeated option
            // overwrites the earlier one.
            value = args[++i];
        }
        if (name == "--format")
            format = *value;
        else if (name == "--since")
            since = *value;
        else
            output = *value;
    }
    // Must stay ahead of the standard output route, which looks the same name up again and
    // dereferences the result without a test.
    if (!exporter::format_named(format))
        return export_usage_error(exporter::format_named(format).error());
    if (since) {
        if (auto day = exporter::parse_since(*since); !day)
            return export_usage_error(day.error());
    }

    // The path is made absolute against the directory wispctl runs in before it leaves as a
    // command argument.
    if (output) {
        if (output->empty())
            return export_usage_error("--output needs a file name");
        // The same command the app's Export… menu item calls.
        auto response = bridge::make_core_dispatcher().dispatch(bridge::request_for(
            commands::kExportWrite, {format, std::filesystem::absolute(*output).string(), since}));
        if (!response.ok())
            return print_response(response);
        const Json& done = response.json();
        std::cout << "Exported " << done.value("entries", 0) << " entries and " << done.value("commits", 0)
                  << " commits to " << done.value("path", std::string()) << ".\n";
        return kExitOk;
    }

    exporter::Options options;
    options.format = *exporter::format_named(format);
    options.since = since;
    options.exported_at = now_iso();
    auto db = queue::open();
    if (!db) {
        std::fprintf(stderr, "%s\n", db.error().c_str());
        return kExitFailed;
    }
    // Has to come before anything is written to std::cout, since a later call has no dependable
    // effect. It lets std::cout buffer apart from C stdio.
    std::ios::sync_with_stdio(false);
    auto counts = exporter::write(*db, options, std::cout);
    if (!counts) {
        // Pushes out the part already written, so that it does not trail behind the error message
        // on stderr.
        std::cout.flush();
        std::fprintf(stderr, "%s\n", counts.error().c_str());
        return kExitFailed;
    }
    return kExitOk;
}

const Registration export_registration{
    {"export",
     "export [--format json|csv|md] [--since DATE] [--output FILE]\n"
     "      Write the entries and commits, newest first (DATE: YYYY-MM-DD, UTC; default: standard output)",
     run_export}};

} // namespace
} // namespace wisp::cli
