#include "http_server.h"

#include "api_util.h"

#include <httplib.h>

#include <cctype>
#include <iostream>

namespace standin {
namespace {

constexpr std::size_t kMaxBody = 64u * 1024 * 1024; // room for the largest proof file and more
// Injected delays hold a thread each, and so does every kept-alive connection while it waits for
// its next request.
constexpr std::size_t kThreads = 64;
// Kept-alive connections as a common real server keeps them: a client meets what users meet.
constexpr time_t kKeepAliveSeconds = 5;
constexpr std::size_t kKeepAliveRequests = 1000;

Request from_httplib(const httplib::Request& in) {
    Request req;
    req.method = in.method;
    // The raw target keeps percent-escapes, so that "a%2Fb" stays one path segment.
    const std::string& target = in.target.empty() ? in.path : in.target;
    std::size_t mark = target.find('?');
    req.path = target.substr(0, mark);
    req.query = mark == std::string::npos ? std::string() : target.substr(mark + 1);
    req.params = parse_query(req.query);
    for (const auto& [name, value] : in.headers) {
        // The library adds the socket addresses as pseudo headers; they are not the client's.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        std::string lower = name;
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        req.headers.emplace(lower, value);
    }
    req.body = in.body;
    return req;
}

} // namespace

struct HttpServer::Impl {
    App& app;
    bool verbose;
    httplib::Server server;

    Impl(App& a, bool v) : app(a), verbose(v) {}

    void handle(const httplib::Request& in, httplib::Response& out) {
        // The library compresses a JSON answer whenever the client accepts it, with brotli at its
        // slowest setting: on a large stage that was nearly all of the server's time, and on loopback
        // it saves nothing. The request is the library's own mutable object, lent here as const; the
        // header is read again only when the answer is written.
        const_cast<httplib::Request&>(in).headers.erase("Accept-Encoding");
        Request req = from_httplib(in);
        Response res = app.handle(req);
        out.status = res.status;
        if (res.drop) {
            // The change is applied; the client gets the headers and then a closed connection.
            out.set_content_provider(res.body.size() + 1, res.contentType,
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        } else if (!res.contentType.empty()) {
            out.set_content(res.body, res.contentType);
        }
        if (verbose)
            std::cerr << req.method << ' ' << req.path << ' ' << res.status << (res.drop ? " (dropped)" : "")
                      << '\n';
    }
};

HttpServer::HttpServer(App& app, bool verbose) : m_impl(std::make_unique<Impl>(app, verbose)) {
    auto& server = m_impl->server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
    server.set_payload_max_length(kMaxBody);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    // An answer goes out as headers, then body: with Nagle's algorithm on, the body waited for the
    // client's delayed acknowledgement of the headers, up to 40 ms a request on loopback.
    server.set_tcp_nodelay(true);
    // The library's default adds SO_REUSEPORT, which would let a second server share a busy port.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto handler = [impl = m_impl.get()](const httplib::Request& in, httplib::Response& out) {
        impl->handle(in, out);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
}

HttpServer::~HttpServer() = default;

wisp::Result<int> HttpServer::bind(int port) {
    int bound = port == 0 ? m_impl->server.bind_to_any_port("127.0.0.1")
                          : (m_impl->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        return wisp::fail("Cannot listen on 127.0.0.1:" + std::to_string(port) + ".");
    return bound;
}

bool HttpServer::serve() {
    return m_impl->server.listen_after_bind();
}

void HttpServer::stop() {
    m_impl->server.stop();
}

bool HttpServer::running() const {
    return m_impl->server.is_running();
}

} // namespace standin
