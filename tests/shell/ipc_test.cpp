// The remote-control socket: wire format, the app's server and the blocking client.
#include "ipc/ipc.h"
#include "ipc/protocol.h"
#include "ipc/server.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wisp::ipc {
namespace {

using bridge::Request;
using bridge::Response;

// Qt keeps referring to argc and argv for as long as the application object lives, so they are
// static as well. The object is created on the first call and shared by all tests, since a process
// may have only one.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "ipc_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs a blocking client call on another thread while this one serves.
template <typename F> auto while_serving(F call) {
    // The server works through this thread's event loop, so a blocking call made here would wait
    // for an answer that cannot be produced. The loop handles events until the future is ready,
    // and get() passes on the result or an exception.
    auto result = std::async(std::launch::async, std::move(call));
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

TEST(Protocol, RequestsAndResponsesSurviveTheWire) {
    // The body has a zero byte and 0xff, with its length given so that neither is cut off. The
    // header value must come back still percent-encoded, not decoded on the way.
    Request request{"proof_file_store",
                    {{"ignored", true}},
                    std::string("a\0b\xff", 4),
                    {{"x-file-name", "r%C3%A9sum%C3%A9.pdf"}, {"x-unique", "u1"}},
                    "main"};
    auto decoded = protocol::decode_request(protocol::encode_request(request));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->command, request.command);
    EXPECT_EQ(decoded->args, request.args);
    EXPECT_EQ(decoded->body, request.body);
    EXPECT_EQ(decoded->headers, request.headers);
    EXPECT_EQ(decoded->window, "main");

    // Covers a null inside an object as well as a response that is null itself, bytes that are not
    // valid UTF-8, and the two ways to fail, which must stay distinct.
    const Response responses[] = {Response::value({{"quick", "Alt+Space"}, {"error", nullptr}}),
                                  Response::null(), Response::bytes(std::string("\0\x80\xfe", 3)),
                                  Response::error("No such entry."), Response::rejected("Unknown command")};
    for (const Response& r : responses) {
        auto back = protocol::decode_response(protocol::encode_response(r));
        ASSERT_TRUE(back.ok()) << back.error();
        EXPECT_EQ(back->kind(), r.kind());
        EXPECT_EQ(back->json(), r.json());
        EXPECT_EQ(back->text(), r.text());
    }
}

TEST(Protocol, TextThatIsNotUtf8IsReplacedNotFatal) {
    // JSON text has to be UTF-8, and an error message may contain a file name that is not. The
    // message must still get through.
    auto back =
        protocol::decode_response(protocol::encode_response(Response::error("cannot open /tmp/\xff\xfe")));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->kind(), Response::Kind::Error);
    // Only the readable beginning is fixed; what stands in for the two bad bytes is left open.
    EXPECT_EQ(back->text().rfind("cannot open /tmp/", 0), 0u);
}

TEST(Protocol, MalformedMessagesAreRefused) {
    // In order: nothing at all, no JSON, JSON that is no object, a missing command, a command that
    // is no string, arguments that are no object, and a body that cannot be decoded.
    for (const char* text : {"", "not json", "[]", R"({"args":{}})", R"({"command":1})",
                             R"({"command":"x","args":[]})", R"({"command":"x","body":"***"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(protocol::decode_request(text).ok());
    }
    // In order: no kind, an error without its text, an unknown kind, and bytes that cannot be
    // decoded.
    for (const char* text :
         {"{}", R"({"kind":"error"})", R"({"kind":"other","text":""})", R"({"kind":"bytes","text":"%%"})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(protocol::decode_response(text).ok());
    }
    // 70000 does not fit into 16 bits, so a header that filled in only two of its bytes would give
    // a wrong length.
    EXPECT_EQ(protocol::frame_length(protocol::frame(std::string(70000, 'x'))), 70000u);
}

TEST(Protocol, FramesAreAssembledHoweverTheBytesArrive) {
    const std::string payload = R"({"command":"window_show","args":{"label":"main"}})";
    const std::string wire = protocol::frame(payload) + "trailing bytes are ignored";
    // The header is four bytes long: pieces of 1 and 3 split it, 4 ends exactly behind it, 7 mixes
    // it with payload, and the last size delivers everything at once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7}, wire.size()}) {
        SCOPED_TRACE(piece);
        protocol::FrameReader reader(1024);
        auto state = protocol::FrameReader::State::NeedMore;
        for (std::size_t at = 0; at < wire.size(); at += piece)
            state = reader.feed(std::string_view(wire).substr(at, piece));
        // The loop goes on feeding after the frame is full, so this also checks that later bytes
        // neither change the state nor end up in the payload.
        EXPECT_EQ(state, protocol::FrameReader::State::Complete);
        EXPECT_EQ(reader.payload(), payload);
    }
    protocol::FrameReader small(16);
    // Only the header is fed. It announces 17 bytes against a limit of 16, so the reader has to
    // refuse before any payload arrives.
    EXPECT_EQ(small.feed(protocol::frame(std::string(17, 'x')).substr(0, 4)),
              protocol::FrameReader::State::TooLarge);
    protocol::FrameReader empty(16);
    // Four zero bytes announce a length of zero, so the frame is complete with its header and must
    // not wait for more.
    EXPECT_EQ(empty.feed(std::string(4, '\0')), protocol::FrameReader::State::Complete);
    EXPECT_EQ(empty.payload(), "");
}

// Gives each test a socket path in a temporary directory of its own, so no test meets a socket
// left by another.
class Socket : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object must exist before a test creates a server, which depends on its
        // event loop.
        app();
        ASSERT_TRUE(m_dir.isValid());
        m_path = (m_dir.path() + QStringLiteral("/ipc.sock")).toStdString();
    }

    // A socket file whose process is gone: bound once, never listened on.
    void leave_stale_socket() {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_path.c_str());
        // Binding creates the socket file, and closing the descriptor does not remove it. Since
        // nobody listens, a later connect is refused although the file exists.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }

    QTemporaryDir m_dir;
    std::string m_path;
};

TEST_F(Socket, TheServerAnswersEachRequestWithItsHandler) {
    // Echoing the arguments and the window shows that both reach the handler; any other command
    // shows that an error made by the handler reaches the client as one.
    Server server([](const Request& r) {
        if (r.command == "echo")
            return Response::value({{"args", r.args}, {"window", r.window}});
        return Response::error("No.");
    });
    ASSERT_TRUE(server.listen(m_path).ok());
    // Called directly on the serving thread, so the check has to work without the server's event
    // loop turning.
    EXPECT_TRUE(is_listening(m_path));

    auto echoed = while_serving([&] {
        return send(m_path, Request{"echo", {{"n", 1}}, {}, {}, "quick"}, 5000);
    });
    ASSERT_TRUE(echoed.ok()) << echoed.error();
    EXPECT_EQ(echoed->json(), Json({{"args", {{"n", 1}}}, {"window", "quick"}}));

    auto refused = while_serving([&] {
        return send(m_path, Request{"other", Json::object(), {}, {}, ""}, 5000);
    });
    // The exchange itself succeeded; the refusal is in the response's kind. A failed result is
    // kept for cases where no answer came.
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused->kind(), Response::Kind::Error);
    EXPECT_EQ(refused->text(), "No.");

    // The socket file is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    // The mask 077 picks the rights of group and others, none of which may be set.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(Socket, NobodyListeningSaysTheAppIsNotRunning) {
    // No server exists here, so send() can run on this thread. A missing file and a refused
    // connection must give the same message.
    auto missing = send(m_path, Request{"window_show", Json::object(), {}, {}, ""}, 1000);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Wisp is not running.");

    leave_stale_socket();
    EXPECT_FALSE(is_listening(m_path));
    auto stale = send(m_path, Request{"window_show", Json::object(), {}, {}, ""}, 1000);
    ASSERT_FALSE(stale.ok());
    EXPECT_EQ(stale.error(), "Wisp is not running.");
}

TEST_F(Socket, AStaleSocketIsTakenOverButALiveOneIsNot) {
    leave_stale_socket();
    Server first([](const Request&) { return Response::null(); });
    ASSERT_TRUE(first.listen(m_path).ok());
    Server second([](const Request&) { return Response::null(); });
    // The second server finds a live listener at the path and must leave the file alone. The
    // request below shows that the first one can still be reached through it.
    EXPECT_FALSE(second.listen(m_path).ok());
    auto answered = while_serving([&] {
        return send(m_path, Request{"x", Json::object(), {}, {}, ""}, 5000);
    });
    EXPECT_TRUE(answered.ok());
}

TEST_F(Socket, BrokenAndSplitFramesAreHandled) {
    std::atomic<int> handled = 0;
    Server server([&](const Request&) {
        ++handled;
        return Response::null();
    });
    ASSERT_TRUE(server.listen(m_path).ok());

    // Sends bytes as they are, past the client code, and returns all that comes back. Reading ends
    // when the server closes the connection, so the server has to close it after its answer.
    auto raw = [&](std::string bytes, bool split) {
        return while_serving([&, bytes] {
            int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_path.c_str());
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
                return std::string("connect failed");
            // Without a split, half is the whole length and one write sends everything; with one,
            // 41 bytes go out as 20 and 21.
            const std::size_t half = split ? bytes.size() / 2 : bytes.size();
            (void)!::write(fd, bytes.data(), half);
            if (split) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50)); // two separate reads
                (void)!::write(fd, bytes.data() + half, bytes.size() - half);
            }
            std::string answer;
            char buffer[256];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
                answer.append(buffer, static_cast<std::size_t>(n));
            ::close(fd);
            return answer;
        });
    };

    // A frame announcing more than a request may hold is refused before anything is buffered.
    const std::string large = raw(std::string("\xff\xff\xff\xff", 4), false);
    // The first four bytes of an answer are its frame header, so there must be more than four
    // before the rest can be decoded.
    ASSERT_GT(large.size(), 4u);
    EXPECT_EQ(protocol::decode_response(large.substr(4))->text(), "The request is too large.");
    EXPECT_EQ(handled, 0);
    // Not a request: answered with a rejection, the handler never runs.
    const std::string garbage = raw(protocol::frame("{]"), false);
    ASSERT_GT(garbage.size(), 4u);
    // The frame is well formed and only its content is not JSON, so this gets past the frame
    // reader and fails when the request is decoded.
    EXPECT_EQ(protocol::decode_response(garbage.substr(4))->kind(), Response::Kind::Rejected);
    EXPECT_EQ(handled, 0);
    // A frame that arrives in pieces is put together.
    const std::string whole =
        raw(protocol::frame(protocol::encode_request(Request{"x", Json::object(), {}, {}, ""})), true);
    ASSERT_GT(whole.size(), 4u);
    EXPECT_TRUE(protocol::decode_response(whole.substr(4))->ok());
    // The counter runs through all three cases, so 1 means that only the last one reached the
    // handler, and did so once despite two writes.
    EXPECT_EQ(handled, 1);
}

// A peer that connects and then stalls (half a frame, or nothing at all), or opens connection
// after connection, gets an answer or a closed connection; it never holds the app.
TEST_F(Socket, StallingAndCrowdingPeersAreCutOff) {
    Server server([](const Request&) { return Response::null(); });
    // Short, so that the stalled connections below run out quickly. It is set before any peer
    // connects.
    server.set_connection_lifetime(std::chrono::milliseconds(300));
    ASSERT_TRUE(server.listen(m_path).ok());

    auto connected = [&] {
        // The kernel completes the connection while the server is listening, so this returns
        // before the event loop has accepted it.
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_path.c_str());
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        return fd;
    };
    // Reads until the server closes the connection and closes the descriptor, so each one may be
    // passed only once. It returns the answer's text, or "closed" if nothing follows the header.
    auto answer_of = [&](int fd) {
        return while_serving([fd] {
            std::string bytes;
            char buffer[256];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
                bytes.append(buffer, static_cast<std::size_t>(n));
            ::close(fd);
            return bytes.size() > 4 ? protocol::decode_response(bytes.substr(4))->text()
                                    : std::string("closed");
        });
    };

    const int half = connected();
    const std::string frame =
        protocol::frame(protocol::encode_request(Request{"x", Json::object(), {}, {}, ""}));
    // Six bytes are the header and two of the payload, so the server knows the length but never
    // sees the end of the frame.
    ASSERT_EQ(::write(half, frame.data(), 6), 6);
    EXPECT_EQ(answer_of(half), "The request did not arrive in time.");

    // These peers send nothing and take up every place. The one after them is last in the queue,
    // so it is the one told that the server is busy, while the others run into the time limit.
    std::vector<int> idle;
    for (int i = 0; i < Server::kMaxConnections; ++i)
        idle.push_back(connected());
    EXPECT_EQ(answer_of(connected()), "Wisp is busy with other requests; try again.");
    for (int fd : idle)
        EXPECT_EQ(answer_of(fd), "The request did not arrive in time.");
    // Once they are gone, a request goes through again.
    auto answered = while_serving([&] {
        // Goes through only if the connections that timed out gave their places back.
        return send(m_path, Request{"x", Json::object(), {}, {}, ""}, 5000);
    });
    ASSERT_TRUE(answered.ok()) << answered.error();
    EXPECT_TRUE(answered->ok());
}

// The socket file and its directory keep other users out; should they ever be opened up, the
// server still answers no one but its own user.
TEST_F(Socket, AnotherUserIsNotAnswered) {
    // Only root may switch to another user id, which the child below has to do.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    std::atomic<int> handled = 0;
    Server server([&](const Request&) {
        ++handled;
        return Response::null();
    });
    ASSERT_TRUE(server.listen(m_path).ok());
    // With the directory and the socket open to everyone, file permissions no longer stop the
    // child, so the refusal has to come from the server itself.
    ASSERT_EQ(::chmod(m_dir.path().toLocal8Bit().constData(), 0777), 0);
    ASSERT_EQ(::chmod(m_path.c_str(), 0777), 0);

    // Everything the child needs is prepared before fork(): it only makes system calls.
    const std::string request =
        protocol::frame(protocol::encode_request(Request{"x", Json::object(), {}, {}, ""}));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_path.c_str());
    // The exit code carries the child's result: 10 if it could not change its ids, 11 if it could
    // not connect, 12 if it got an answer, 0 if it was turned away. _exit skips the cleanup of the
    // test process that the child has copied.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(11);
        (void)!::write(fd, request.data(), request.size());
        char buffer[64];
        ::_exit(::read(fd, buffer, sizeof(buffer)) > 0 ? 12 : 0); // 0: closed without an answer
    }
    ASSERT_GT(child, 0);
    int status = -1;
    // The server runs in this process, so a blocking wait would leave the child waiting for a
    // connection that nobody handles. WNOHANG returns 0 while the child is running, and events are
    // processed in between.
    while (::waitpid(child, &status, WNOHANG) == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(handled, 0);
}

TEST(RuntimeDir, IsPrivateToTheUser) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // Kept so that the variable can be put back at the end; an empty value is treated as unset.
    const std::string old = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", base.path().toLocal8Bit().constData(), 1);

    auto dir = runtime_dir();
    ASSERT_TRUE(dir.ok()) << dir.error();
    struct stat st {};
    ASSERT_EQ(::stat(dir->c_str(), &st), 0);
    // The base directory was empty, so the call itself must have made the directory, with all
    // rights for the owner and none for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(socket_path(*dir), *dir + "/ipc.sock");

    // A directory others may enter is not trusted with the socket.
    ASSERT_EQ(::chmod(dir->c_str(), 0755), 0);
    auto open = runtime_dir();
    // 0755 lets others read and enter but not write, and that alone has to be enough for a
    // refusal.
    ASSERT_FALSE(open.ok());
    EXPECT_NE(open.error().find("open to other users"), std::string::npos);

    // Neither is a link put in its place.
    ASSERT_EQ(::rmdir(dir->c_str()), 0);
    // The link leads to a directory this user owns, so a check that followed it would look at the
    // target and miss the link.
    ASSERT_EQ(::symlink(base.path().toLocal8Bit().constData(), dir->c_str()), 0);
    EXPECT_FALSE(runtime_dir().ok());

    if (old.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
}

} // namespace
} // namespace wisp::ipc
