/*
 * Blocking client for the local socket: it frames one encoded request, sends it, reads a four-byte
 * length and then that many bytes, and decodes them into a response. The first step that fails
 * ends the exchange with its error text. A single deadline, taken once the connection stands, is
 * shared by the write and both reads. The socket sits in a local owner, so each way out closes it.
 */
#include "ipc/ipc.h"
#include "ipc/protocol.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Plain POSIX sockets: wispctl and a second launch talk to the app without an event loop.
namespace wisp::ipc {
namespace {

// Sole owner of a descriptor; copying is deleted because two owners would close the same number
// twice. A negative value from a failed socket call may be held and is not closed.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

using Clock = std::chrono::steady_clock;

enum class ConnectOutcome { Connected, NobodyListens, Failed };

ConnectOutcome connect_to(const Fd& fd, const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit as well, hence >=: with a 108-byte sun_path, 107 characters is
    // the longest path accepted.
    if (path.size() >= sizeof(address.sun_path)) {
        error = "The socket path " + path + " is too long.";
        return ConnectOutcome::Failed;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return ConnectOutcome::Connected;
    // No socket file, or a stale one left by an app that is gone.
    if (errno == ENOENT || errno == ECONNREFUSED)
        return ConnectOutcome::NobodyListens;
    error = std::string("Cannot reach Wisp: ") + std::strerror(errno);
    return ConnectOutcome::Failed;
}

// Clamped at zero because poll takes a negative timeout as a wait without limit; at zero it still
// reports a socket that is ready now.
int remaining_ms(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

Status write_all(int fd, const std::string& bytes, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        int ready = ::poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the deadline passed; other poll errors get the same text. A hang-up makes
        // poll return a positive count, so the send below reports it.
        if (ready <= 0)
            return fail("Wisp did not answer.");
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE; without it SIGPIPE would by
        // default end the process. send may take only part, so done moves by what it took.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(std::string("Cannot reach Wisp: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Result<std::string> read_exactly(int fd, std::size_t count, Clock::time_point deadline) {
    std::string out(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return fail("Wisp did not answer.");
        ssize_t n = ::recv(fd, out.data() + done, count - done, 0);
        // End of stream before count bytes; a partly received message is dropped.
        if (n == 0)
            return fail("Wisp closed the connection without an answer.");
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(std::string("Cannot reach Wisp: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(n);
    }
    return out;
}

} // namespace

bool is_listening(const std::string& path) {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return false;
    std::string error;
    return connect_to(fd, path, error) == ConnectOutcome::Connected;
}

Result<bridge::Response> send(const std::string& path, const bridge::Request& request, int timeout_ms) {
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return fail(std::string("Cannot reach Wisp: ") + std::strerror(errno));
    std::string error;
    switch (connect_to(fd, path, error)) {
    case ConnectOutcome::Connected:
        break;
    case ConnectOutcome::NobodyListens:
        return fail(kNotRunningMessage);
    case ConnectOutcome::Failed:
        return fail(error);
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    if (auto sent = write_all(fd.get(), protocol::frame(protocol::encode_request(request)), deadline); !sent)
        return sent.take_error();
    auto header = read_exactly(fd.get(), 4, deadline);
    if (!header)
        return header.take_error();
    const std::uint32_t length = protocol::frame_length(*header);
    // Checked before the payload read, since read_exactly allocates the whole count up front and
    // the length comes from the peer.
    if (length > protocol::kMaxFrame)
        return fail("Malformed answer from Wisp.");
    auto payload = read_exactly(fd.get(), length, deadline);
    if (!payload)
        return payload.take_error();
    return protocol::decode_response(*payload);
}

Result<bridge::Response> send_to_app(const bridge::Request& request) {
    auto dir = runtime_dir();
    if (!dir)
        return dir.take_error();
    // Commands are quick, but registering shortcuts or opening the keychain may take a moment.
    return send(socket_path(*dir), request, 30000);
}

} // namespace wisp::ipc
