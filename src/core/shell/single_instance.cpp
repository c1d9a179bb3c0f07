#include "shell/single_instance.h"

#include "bridge/args.h"
#include "common/commands.h"
#include "ipc/ipc.h"
#include "shell/tray.h"
#include "shell/windows.h"

#include <chrono>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wisp::single_instance {
namespace {

// How long a second launch waits for an app that holds the lock but is not answering yet.
constexpr auto kStartingAppWait = std::chrono::seconds(10);

// How old an empty lock file must be before it counts as left behind. An app writes its process id
// into the file at once after creating it (and holds a lock on the file before that); only one
// killed in between leaves it empty.
constexpr auto kUnwrittenLockAge = std::chrono::seconds(1);

// Removes a lock file that no app holds and none ever finished writing (its owner was killed as it
// took the lock): the lock's own check, by process id, cannot tell that file from a live app's, and
// would keep every later start waiting for an app that does not exist. A lock that another app
// holds, or that names its owner, or that was made a moment ago, is left alone.
void remove_unwritten_lock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat held {};
    struct stat named {};
    // The holder of a live lock keeps this lock on it for its whole life.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_size == 0 &&
        ::stat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
        const auto written = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(held.st_mtim.tv_sec) + std::chrono::nanoseconds(held.st_mtim.tv_nsec)));
        const auto age = std::chrono::system_clock::now() - written;
        if (age > kUnwrittenLockAge)
            ::unlink(path.c_str());
    }
    ::close(fd);
}

// Leaves `first` false and `socket_path` empty. A failed request is still a successful Result with
// forward_error set, so the caller can tell it from a launch that could not use the directory or
// the lock.
Result<Claim> show_running_app(const std::string& path) {
    bridge::Request request;
    request.command = ipc::kShowCommand;
    request.args = {{"label", "main"}};
    auto response = ipc::send(path, request, 10000);
    Claim forwarded;
    if (!response)
        forwarded.forward_error = response.error();
    else if (!response->ok())
        forwarded.forward_error = response->text();
    return forwarded;
}

bridge::Response remote_window(const bridge::Request& request, bool toggle) {
    bridge::Args args(request);
    const std::string label = args.string("label");
    if (!args.ok())
        return args.rejection();
    const QString name = QString::fromStdString(label);
    if (name == windows::kQuick || name == windows::kMain) {
        if (toggle)
            windows::toggle(name);
        else
            windows::show(name);
        return bridge::Response::null();
    }
    // Settings and history are pages of the main window, not windows, so they can be shown but not
    // toggled; a toggle request for them gets the error below.
    if (!toggle && (name == QLatin1String("settings") || name == QLatin1String("history"))) {
        tray::handle_menu_item(name);
        return bridge::Response::null();
    }
    return bridge::Response::error("There is no window \"" + label + "\".");
}

} // namespace

Result<Claim> claim() {
    auto dir = ipc::runtime_dir();
    if (!dir)
        return dir.take_error();
    const std::string path = ipc::socket_path(*dir);
    if (ipc::is_listening(path))
        return show_running_app(path);

    const std::string lock_path = ipc::lock_path(*dir);
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(lock_path));
    // A lock is stale only when its process is gone, however old it is.
    lock->setStaleLockTime(0);
    // Another app holds the lock and is still starting: wait until it answers. A lock left empty
    // by an app killed as it took it counts as left behind once it is a moment old, which may come
    // about during the wait, so it is looked at again on every round.
    const auto deadline = std::chrono::steady_clock::now() + kStartingAppWait;
    for (;;) {
        if (lock->tryLock(0))
            return Claim{true, {}, std::move(lock), path};
        if (lock->error() != QLockFile::LockFailedError)
            return fail("Cannot take the instance lock in " + *dir + ".");
        remove_unwritten_lock(lock_path);
        if (lock->tryLock(0))
            return Claim{true, {}, std::move(lock), path};
        if (ipc::is_listening(path))
            return show_running_app(path);
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Claim stuck;
    stuck.forward_error = "Another Wisp is running but does not answer.";
    return stuck;
}

bool served_on_socket(const std::string& command) {
    // The running app's windows, shortcuts and sync run, the login item, and writing an export
    // file (which hands no rows back over the socket).
    static constexpr std::string_view prefixes[] = {"window_", "shortcuts_", "remote_sync_", "autostart_"};
    for (std::string_view prefix : prefixes) {
        if (command.size() > prefix.size() && std::string_view(command).substr(0, prefix.size()) == prefix)
            return true;
    }
    return command == commands::kExportWrite.name;
}

bridge::Response answer(const bridge::Dispatcher& dispatcher, const bridge::Request& request) {
    if (request.command == ipc::kShowCommand)
        return remote_window(request, false);
    if (request.command == ipc::kToggleCommand)
        return remote_window(request, true);
    if (!served_on_socket(request.command))
        return bridge::Response::rejected("The running Wisp app does not serve " + request.command +
                                          " on its local socket; store and credential commands run in "
                                          "the calling process, as wispctl runs them.");
    return dispatcher.dispatch(request);
}

Result<std::unique_ptr<ipc::Server>> serve(const Claim& claim, const bridge::Dispatcher& dispatcher) {
    // The handler keeps a reference to the dispatcher, which must therefore outlive the returned
    // server.
    auto server = std::make_unique<ipc::Server>(
        [&dispatcher](const bridge::Request& request) { return answer(dispatcher, request); });
    if (auto listening = server->listen(claim.socket_path); !listening)
        return listening.take_error();
    return server;
}

} // namespace wisp::single_instance
