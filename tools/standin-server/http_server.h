#pragma once

#include "app.h"
#include "common/result.h"

#include <memory>

namespace standin {

// The HTTP transport in front of App. The only part of the server that sees the HTTP library.
class HttpServer {
public:
    HttpServer(App& app, bool verbose);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1 on `port` (0: any free port) and answers the bound port.
    wisp::Result<int> bind(int port);
    // Serves on the bound port until stop(); false when serving failed.
    bool serve();
    // Thread-safe; ends serve().
    void stop();
    bool running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace standin
