#pragma once

#include "bridge/request.h"
#include "common/result.h"

#include <string>

namespace wisp::cli {

// Reads a whole file, or standard input for "-", as bytes.
Result<std::string> read_file_or_stdin(const std::string& path);
// Opens a file, or standard input for "-", to be read piece by piece as a command goes, so that a
// large body never lies whole in memory.
Result<bridge::BodySource> body_source(const std::string& path);

// Prints a command's response the way every wispctl subcommand does: a JSON value compact on
// standard output (exit 0), raw bytes unchanged (exit 0), a command's error on standard error
// (exit 1), a bridge rejection on standard error (exit 2).
int print_response(const bridge::Response& response);

} // namespace wisp::cli
