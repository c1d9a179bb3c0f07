#pragma once

#include "common/result.h"

#include <filesystem>
#include <optional>

namespace wisp {

// An exclusive lock on a file, shared by every process that opens the same file: flock on one
// open file description. The kernel drops it when the holder ends, however it ends, so a killed
// process never leaves it behind.
class FileLock {
public:
    // Takes the lock without waiting; nullopt when another holder has it. Creates the file.
    static Result<std::optional<FileLock>> try_take(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// The file whose lock a synchronisation run holds from start to end, in the home directory.
std::filesystem::path sync_lock_path();

} // namespace wisp
