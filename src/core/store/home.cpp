/*
 * Picks the per-user directory from the environment, falling back to the password database, and
 * creates it before answering.
 */
#include "store/home.h"

#include "store/text.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace wisp {

namespace {

std::filesystem::path user_home() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; 16384 bytes are then used.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 even when no entry matches, so `found` is checked too; its strings live
    // in `buffer`, and the returned path copies them.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::filesystem::path wisp_home_dir() {
    std::filesystem::path dir;
    const char* env = std::getenv("WISP_HOME_DIR");
    if (env && text::is_valid_utf8(env)) {
        dir = env;
    } else {
        dir = user_home() / ".wisp";
        // Said once a process: the home directory is looked up by every command.
        static std::atomic<bool> told{false};
        // `env` is tested first, so an unset variable does not use up the one message.
        if (env && !told.exchange(true))
            std::fprintf(
                stderr,
                "wisp: WISP_HOME_DIR is not valid UTF-8, so it is not used; the home directory is %s\n",
                dir.c_str());
    }
    // With an error_code, create_directories reports a file system failure here instead of
    // throwing.
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    return dir;
}

} // namespace wisp
