#include "store/durable_wal.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wisp::db {

namespace {

// The file is held open while it is known: its inode then stays allocated even if the path were
// removed, so no file created at that path later can carry the same inode number.
struct Known {
    std::string path;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

std::mutex g_mutex;
std::optional<Known> g_known;

int open_file(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if ((flags & SQLITE_OPEN_WAL) && (flags & SQLITE_OPEN_CREATE) && name && wal_known_durable(name)) {
        // Without the create flag the base VFS does not mark the file for a directory flush.
        const int rc = base->xOpen(base, name, file, flags & ~SQLITE_OPEN_CREATE, out_flags);
        if (rc == SQLITE_OK)
            return rc;
        // Gone between the check and the open: opened (and later flushed) as usual.
    }
    return base->xOpen(base, name, file, flags, out_flags);
}

sqlite3_vfs* registered() {
    static sqlite3_vfs* vfs = [] {
        sqlite3_initialize();
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return static_cast<sqlite3_vfs*>(nullptr);
        static sqlite3_vfs shim = *base;
        shim.zName = "wisp-durable-wal";
        shim.pAppData = base;
        shim.xOpen = open_file;
        shim.pNext = nullptr;
        if (sqlite3_vfs_register(&shim, 0) != SQLITE_OK)
            return static_cast<sqlite3_vfs*>(nullptr);
        return &shim;
    }();
    return vfs;
}

Status flush_directory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!flushed)
        return fail(std::strerror(error));
    return {};
}

} // namespace

const char* vfs_name() {
    sqlite3_vfs* vfs = registered();
    return vfs ? vfs->zName : nullptr;
}

Status note_durable_wal(const std::string& wal_path) {
    // Only a descriptor for reading: SQLite places no locks on the WAL file itself, so closing this
    // one later releases none of its locks.
    const int fd = ::open(wal_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    struct stat held {};
    if (::fstat(fd, &held) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(std::strerror(error));
    }
    if (auto flushed = flush_directory(std::filesystem::path(wal_path).parent_path()); !flushed) {
        ::close(fd);
        return flushed;
    }
    std::lock_guard lock(g_mutex);
    if (g_known)
        ::close(g_known->fd);
    g_known = Known{wal_path, fd, held.st_dev, held.st_ino};
    return {};
}

void forget_durable_wal() {
    std::lock_guard lock(g_mutex);
    if (g_known)
        ::close(g_known->fd);
    g_known.reset();
}

bool wal_known_durable(const char* wal_path) {
    std::lock_guard lock(g_mutex);
    if (!g_known || g_known->path != wal_path)
        return false;
    struct stat now {};
    return ::stat(wal_path, &now) == 0 && now.st_dev == g_known->device && now.st_ino == g_known->inode;
}

} // namespace wisp::db
