/*
 * Picks a subcommand by the first argument and returns its exit status. The subcommands are not
 * named here: static Registration objects fill the shared list before main runs, and main then
 * searches it and hands over the arguments after the name. Help and version are answered before
 * the search.
 */
#include "cli/subcommand.h"
#include "core/shell/config.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace wisp::cli {
// The list is a function-local static, so it is built on first use and exists for registrations in
// other source files, whatever order their static objects are initialised in.
std::vector<Subcommand>& subcommands() {
    static std::vector<Subcommand> list;
    return list;
}
} // namespace wisp::cli

namespace {
void print_help(std::FILE* out) {
    // A sorted copy keeps the help order independent of registration order and leaves the registry
    // alone.
    auto list = wisp::cli::subcommands();
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::fputs(
        "Usage: wispctl COMMAND [ARGS...] | --version\n\nThe command-line companion of Wisp.\n\nCommands:\n",
        out);
    for (const auto& c : list)
        std::fprintf(out, "  %s\n", c.usage.c_str());
    std::fputs("\nThe home directory is $WISP_HOME_DIR when set, else ~/.wisp.\n", out);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        print_help(stderr);
        return wisp::cli::kExitRejected;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        print_help(stdout);
        return wisp::cli::kExitOk;
    }
    if (name == "--version") {
        // Printed by length, so the text needs no terminating zero.
        std::printf("wispctl %.*s\n", static_cast<int>(wisp::config::kVersion.size()),
                    wisp::config::kVersion.data());
        return wisp::cli::kExitOk;
    }
    for (const auto& c : wisp::cli::subcommands()) {
        if (c.name == name)
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "wispctl: unknown command '%s' (see wispctl --help)\n", name.c_str());
    return wisp::cli::kExitRejected;
}
