/*
 * Holds the settings that parse_options() fills and main() reads; fields without an option on the
 * command line keep the defaults given here.
 */
#pragma once

#include "common/result.h"

#include <string>
#include <vector>

namespace standin {

struct Options {
    int port = 8787;
    // SQLite's name for a database held in memory, which is gone once closed.
    std::string data = ":memory:";
    bool admin = false;
    int deviceExpirySeconds = 600;
    int deviceIntervalSeconds = 5;
    bool verbose = false;
    bool help = false;
};

wisp::Result<Options> parse_options(const std::vector<std::string>& args);

inline constexpr const char* kUsage =
    "Usage: standin-server [--port N] [--data FILE] [--admin] [--device-expiry S] [--device-interval S]\n"
    "                      [--verbose]\n"
    "A local stand-in for the Wisp server on 127.0.0.1. Prints its address on the first line.\n";

} // namespace standin
