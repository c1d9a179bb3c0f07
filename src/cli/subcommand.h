#pragma once

#include <string>
#include <vector>

namespace wisp::cli {

// One `wispctl NAME ...` subcommand. Each source file registers its own with a static
// Registration, so adding a subcommand never touches main.cpp.
struct Subcommand {
    std::string name;
    std::string usage; // one line for the help, e.g. "stage TEXT...   Stage a micro log"
    int (*run)(const std::vector<std::string>& args); // args after NAME; returns the exit status
};

std::vector<Subcommand>& subcommands();

struct Registration {
    explicit Registration(Subcommand command) { subcommands().push_back(std::move(command)); }
};

// Exit statuses shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // the command ran and failed
inline constexpr int kExitRejected = 2; // bad usage, or the bridge rejected the call

} // namespace wisp::cli
