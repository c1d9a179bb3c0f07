/*
 * Takes the server from the command line to an exit code. App is built from the parsed options,
 * the port is bound, the address is printed, and serve() then holds the main thread while a second
 * thread waits for a stop signal. Exit code 2 means bad options, 1 a failure to start or serve.
 */
#include "app.h"
#include "http_server.h"
#include "options.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    auto options = standin::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (!options) {
        std::cerr << "standin-server: " << options.error() << '\n' << standin::kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << standin::kUsage;
        return 0;
    }

    // SIGINT and SIGTERM are taken by one waiting thread, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the waiter thread starts, since new threads inherit the mask and sigwait()
    // needs the signals blocked. An unblocked SIGINT would end the process by default.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::optional<standin::App> app;
    try {
        app.emplace(options->data, options->admin,
                    standin::Config{options->deviceExpirySeconds, options->deviceIntervalSeconds});
    } catch (const std::exception& e) {
        std::cerr << "standin-server: " << e.what() << '\n';
        return 1;
    }
    standin::HttpServer server(*app, options->verbose);
    auto port = server.bind(options->port);
    if (!port) {
        std::cerr << "standin-server: " << port.error() << '\n';
        return 1;
    }
    const std::string address = "http://127.0.0.1:" + std::to_string(*port);
    // With --port 0 the port is known only after bind(), and the device form needs the base URL
    // before serving begins.
    app->set_base_url(address);
    std::cout << address << std::endl;

    std::atomic<bool> signalled = false;
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        app->shutdown();
        server.stop();
    });
    bool served = server.serve();
    // When serving ended by itself, wake the waiter so that it can be joined.
    if (!signalled)
        pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return served ? 0 : 1;
}
