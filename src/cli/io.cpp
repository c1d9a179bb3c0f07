/*
 * Reads input whole into memory and turns a bridge response into terminal output plus an exit
 * status. Callers return that status from their run function, and main passes it on as the status
 * of the process.
 */
#include "cli/io.h"

#include "cli/subcommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace wisp::cli {

Result<std::string> read_file_or_stdin(const std::string& path) {
    if (path == "-") {
        std::ostringstream out;
        out << std::cin.rdbuf();
        return out.str();
    }
    // Binary mode keeps line endings as they are in the file, on every platform.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(path + ": " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int print_response(const bridge::Response& response) {
    switch (response.kind()) {
    case bridge::Response::Kind::Value:
        // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would
        // throw.
        std::cout << response.json().dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return kExitOk;
    case bridge::Response::Kind::Bytes:
        // Written by length, so zero bytes pass through, and no newline is added.
        std::cout.write(response.text().data(), static_cast<std::streamsize>(response.text().size()));
        std::cout.flush();
        return kExitOk;
    case bridge::Response::Kind::Error:
        std::cerr << response.text() << '\n';
        return kExitFailed;
    case bridge::Response::Kind::Rejected:
        std::cerr << response.text() << '\n';
        return kExitRejected;
    }
    return kExitFailed;
}

} // namespace wisp::cli
