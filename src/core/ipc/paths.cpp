#include "ipc/ipc.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wisp::ipc {
namespace {

constexpr const char* kDirName = "io.wispapp.Wisp";

// Accepts an existing directory only when it is ours and closed to everyone else; lstat so that a
// symbolic link planted in a shared directory is refused, not followed.
Result<std::string> private_dir(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return fail("Cannot create " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return fail("Cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return fail(path + " is not a directory of this user.");
    if ((st.st_mode & 077) != 0)
        return fail(path + " is open to other users.");
    return path;
}

} // namespace

Result<std::string> runtime_dir() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/')
        return private_dir(std::string(xdg) + "/" + kDirName);
    return private_dir("/tmp/" + std::string(kDirName) + "-" + std::to_string(::geteuid()));
}

std::string socket_path(const std::string& dir) {
    return dir + "/ipc.sock";
}

std::string lock_path(const std::string& dir) {
    return dir + "/instance.lock";
}

} // namespace wisp::ipc
