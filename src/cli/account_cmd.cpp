// wispctl signin: device sign-in from the terminal (the code and the address are printed, the
// browser opened where possible, Ctrl+C cancels); wispctl signout: forget the stored key.
#include "bridge/dispatcher.h"
#include "cli/subcommand.h"
#include "client/core_api.h"
#include "client/server/account.h"
#include "client/server/api.h"
#include "client/time/clock.h"
#include "platform/http.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <QCoro/QCoroTask>

#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace wisp::cli {
namespace {

using client::SignInState;

// Read end and write end of the pipe that carries Ctrl+C from the signal handler to the event
// loop. It is global because a signal handler receives nothing but the signal number; -1 means no
// pipe was made.
int interrupt_pipe[2] = {-1, -1};

// The byte's value carries no meaning; its arrival wakes the notifier in run_signin, which does
// the actual cancelling in ordinary code.
extern "C" void on_interrupt(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop reads the pipe.
    [[maybe_unused]] auto written = ::write(interrupt_pipe[1], &byte, 1);
}

// Opening the browser is a convenience here: the address is printed as well. Only in a graphical
// session, so that a text-mode browser never takes over the terminal, and quietly.
Status open_in_browser(const std::string& url) {
    // Without an X11 or Wayland display this reports success and opens nothing, leaving the user
    // with the printed address.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({QString::fromStdString(url)});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so the browser does not depend on this process and can outlive it. The launch
    // result is not passed on.
    opener.startDetached();
    return {};
}

int run_signin(const std::vector<std::string>& args) {
    // --server URL signs in at another server than the built-in address (a private one).
    std::optional<std::string> server;
    if (args.size() == 2 && args[0] == "--server" &&
        (args[1].rfind("http://", 0) == 0 || args[1].rfind("https://", 0) == 0)) {
        server = args[1];
    } else if (!args.empty()) {
        std::fprintf(stderr, "wispctl signin: takes only --server URL (an http:// or https:// address)\n");
        return kExitRejected;
    }
    int argc = 1;
    char name[] = "wispctl";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Kept-alive connections close while the application object is still there.
    const auto release = qScopeGuard([] { http::release_facility(); });

    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    client::CoreApi core(dispatcher, "");
    client::ApiClient api;
    client::Account account(core, api, client::Clock::system(), open_in_browser);
    if (server)
        account.set_sign_in_base(*server);

    QObject::connect(&account, &client::Account::sign_in_state_changed, &app, [&] {
        const auto& state = account.sign_in_state();
        if (state.phase != SignInState::Phase::Waiting)
            return;
        std::printf("Your code: %s\nConfirm it at %s\nWaiting for the confirmation (Ctrl+C cancels)...\n",
                    state.user_code.c_str(), state.verification_url.c_str());
        std::fflush(stdout);
    });

    bool interrupted = false;
    std::unique_ptr<QSocketNotifier> notifier;
    if (::pipe(interrupt_pipe) == 0) {
        notifier = std::make_unique<QSocketNotifier>(interrupt_pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &app, [&] {
            char byte;
            [[maybe_unused]] auto got = ::read(interrupt_pipe[0], &byte, 1);
            interrupted = true;
            account.cancel_sign_in();
        });
        std::signal(SIGINT, on_interrupt);
    }

    auto task = account.sign_in();
    QCoro::waitFor(task);
    std::signal(SIGINT, SIG_DFL);
    notifier.reset();
    if (interrupt_pipe[0] >= 0) {
        ::close(interrupt_pipe[0]);
        ::close(interrupt_pipe[1]);
    }

    const auto& state = account.sign_in_state();
    if (state.phase == SignInState::Phase::Failed) {
        std::fprintf(stderr, "wispctl signin: %s\n", state.message.c_str());
        return kExitFailed;
    }
    if (interrupted) {
        std::fprintf(stderr, "Sign-in cancelled.\n");
        return kExitFailed;
    }
    auto stored = core.credentials_load();
    if (stored && stored->has_value())
        std::printf("Signed in as @%s on %s.\n", (*stored)->handle.c_str(), (*stored)->api_url.c_str());
    return kExitOk;
}

// Clears the stored credentials through the core and does nothing else: the staged entries are not
// touched, and no server is contacted from here.
int run_signout(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "wispctl signout: takes no arguments\n");
        return kExitRejected;
    }
    bridge::Dispatcher dispatcher = bridge::make_core_dispatcher();
    client::CoreApi core(dispatcher, "");
    auto cleared = core.credentials_clear();
    if (!cleared) {
        std::fprintf(stderr, "wispctl signout: %s\n", cleared.error().c_str());
        return kExitFailed;
    }
    std::printf("Signed out. Staged entries stay on this device until the next sign-in.\n");
    return kExitOk;
}

// Hands the command's name, help text and function to the subcommand table; nothing here calls
// run_signin directly.
const Registration signin_registration{
    {"signin",
     "signin [--server URL]\n      Sign in through the browser: shows a code to confirm there (Ctrl+C "
     "cancels)",
     run_signin}};
const Registration signout_registration{
    {"signout", "signout\n      Forget the stored key; staged entries stay on this device", run_signout}};

} // namespace
} // namespace wisp::cli
