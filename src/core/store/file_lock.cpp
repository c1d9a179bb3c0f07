/*
 * Ties a non-blocking exclusive flock to a descriptor with a single owner: try_take opens the file
 * and hands the descriptor over, a move passes it on and leaves -1 behind, and destruction closes
 * it.
 */
#include "store/file_lock.h"

#include "store/home.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace wisp {

Result<std::optional<FileLock>> FileLock::try_take(const std::filesystem::path& path) {
    // O_NOFOLLOW: a link planted at the name is not followed to some other file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(std::system_category().message(errno));
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since the close() below may overwrite errno.
        const int code = errno;
        if (code == EINTR)
            continue;
        ::close(fd);
        // Contention is an ordinary outcome, so it is a successful Result holding an empty
        // optional.
        if (code == EWOULDBLOCK)
            return std::optional<FileLock>();
        return fail(std::system_category().message(code));
    }
    return std::optional<FileLock>(FileLock(fd));
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up before the other's is adopted.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}

std::filesystem::path sync_lock_path() {
    return wisp_home_dir() / "sync.lock";
}

} // namespace wisp
