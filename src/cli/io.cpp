/*
 * Connects the subcommands to files and the standard streams: one function reads an input whole,
 * one offers it as a source of pieces, and one turns a response into output and an exit status.
 * For both inputs "-" means standard input, and a failed open comes back as an error with the path
 * and the system's reason.
 */
#include "cli/io.h"

#include "cli/subcommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace wisp::cli {

Result<std::string> read_file_or_stdin(const std::string& path) {
    if (path == "-") {
        std::ostringstream out;
        out << std::cin.rdbuf();
        return out.str();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(path + ": " + std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Result<bridge::BodySource> body_source(const std::string& path) {
    int fd = 0;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(path + ": " + std::strerror(errno));
    }
    // The descriptor is closed with the last copy of the source.
    struct Reader {
        int fd;
        std::vector<char> buffer = std::vector<char>(std::size_t(1) << 16);
        ~Reader() {
            if (fd > 0)
                ::close(fd);
        }
    };
    auto reader = std::make_shared<Reader>(Reader{fd});
    return bridge::BodySource([reader]() -> Result<std::string_view> {
        for (;;) {
            // Each call fills the same 65536-byte buffer, so a returned view holds only until the
            // next call. At the end of the input n is 0 and the view is empty.
            const ssize_t n = ::read(reader->fd, reader->buffer.data(), reader->buffer.size());
            if (n >= 0)
                return std::string_view(reader->buffer.data(), static_cast<std::size_t>(n));
            // EINTR means a signal came before any byte was read, so the read is simply tried
            // again.
            if (errno != EINTR)
                return fail(std::strerror(errno));
        }
    });
}

int print_response(const bridge::Response& response) {
    switch (response.kind()) {
    case bridge::Response::Kind::Value:
        // With the replace handler, invalid UTF-8 in a string prints as U+FFFD; the default
        // handler would throw.
        std::cout << response.json().dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        return kExitOk;
    case bridge::Response::Kind::Bytes:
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
    // The switch has no default label, so a kind outside the four ends here as a failure.
    return kExitFailed;
}

} // namespace wisp::cli
