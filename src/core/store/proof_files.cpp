#include "store/proof_files.h"

#include "store/home.h"
#include "store/text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace wisp::proof_files {

namespace fs = std::filesystem;

namespace {

Error os_error(int code) {
    return fail(std::system_category().message(code));
}

bool ascii_alnum(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compared component by component, so that "proofs-evil" is not inside "proofs".
bool lies_inside(const fs::path& resolved, const fs::path& folder) {
    auto p = resolved.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (p == resolved.end() || *p != *f)
            return false;
    }
    return true;
}

// The canonical absolute form, through symbolic links and "..", with the system's own error.
Result<fs::path> resolve(const fs::path& p) {
    char* resolved = ::realpath(p.c_str(), nullptr);
    if (!resolved)
        return os_error(errno);
    fs::path out(resolved);
    std::free(resolved);
    return out;
}

// Both resolved, or the first failure.
Result<fs::path> resolve_inside(const fs::path& folder, const std::string& path) {
    auto file = resolve(path);
    if (!file)
        return file;
    auto dir = resolve(folder);
    if (!dir)
        return dir;
    if (!lies_inside(*file, *dir))
        return fail(kOutsideFolder);
    return file;
}

} // namespace

fs::path proofs_dir_path() {
    return wisp_home_dir() / "proofs";
}

Result<fs::path> proofs_dir() {
    fs::path dir = proofs_dir_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        return fail(ec.message());
    return dir;
}

std::string safe_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    text::for_each_code_point(name, [&](char32_t c) {
        out += ascii_alnum(c) || c == '-' || c == '.' ? static_cast<char>(c) : '_';
    });
    const auto first = out.find_first_not_of('.');
    out.erase(0, first == std::string::npos ? out.size() : first);
    return out.empty() ? "file" : out;
}

std::string safe_unique(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    text::for_each_code_point(token, [&](char32_t c) {
        out += ascii_alnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    });
    return out;
}

std::string percent_decode(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const int hi = hex_value(value[i + 1]);
            const int lo = hex_value(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

std::string stored_name(std::string_view unique, std::string_view name) {
    const std::string prefix = safe_unique(unique) + "-";
    std::string file = safe_name(name);
    if (prefix.size() + file.size() <= kMaxStoredName)
        return prefix + file;
    // Too long for the file system: the end of the name goes, its extension stays (a short one
    // only: what follows the last dot of a long name that has none is no extension).
    const std::size_t room = kMaxStoredName > prefix.size() ? kMaxStoredName - prefix.size() : 0;
    const auto dot = file.rfind('.');
    std::string extension;
    if (dot != std::string::npos && dot > 0 && file.size() - dot <= kMaxExtension)
        extension = file.substr(dot);
    if (extension.size() >= room)
        extension.clear();
    file = file.substr(0, room - extension.size()) + extension;
    return (prefix + file).substr(0, kMaxStoredName);
}

Result<std::string> store_from(const fs::path& folder, std::string_view unique, std::string_view name,
                               const Source& source) {
    const fs::path target = folder / stored_name(unique, name);
    // Written to a new file of our own and renamed into place: whatever sits at the target name,
    // a symbolic link included, is replaced, never written through. The copy reaches the disk
    // before it is answered, like the commit that will refer to it.
    std::string temp = (folder / ".wisp-XXXXXX").string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return os_error(errno);
    auto abandon = [&](Error error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    for (;;) {
        auto chunk = source();
        if (!chunk)
            return abandon(chunk.take_error());
        if (chunk->empty())
            break;
        std::size_t written = 0;
        while (written < chunk->size()) {
            const ssize_t n = ::write(fd, chunk->data() + written, chunk->size() - written);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return abandon(os_error(errno));
            }
            written += static_cast<std::size_t>(n);
        }
    }
    if (::fsync(fd) != 0)
        return abandon(os_error(errno));
    if (::close(fd) != 0 && errno != EINTR) {
        const int code = errno;
        ::unlink(temp.c_str());
        return os_error(code);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        return os_error(code);
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir); // the new name, too, survives a power cut
        ::close(dir);
    }
    return text::utf8_lossy(target.native());
}

Result<std::string> store_in(const fs::path& folder, std::string_view unique, std::string_view name,
                             std::string_view bytes) {
    bool given = false;
    return store_from(folder, unique, name, [&]() -> Result<std::string_view> {
        if (given)
            return std::string_view();
        given = true;
        return bytes;
    });
}

Result<std::string> locate_in(const fs::path& folder, const std::string& path) {
    auto file = resolve_inside(folder, path);
    if (!file)
        return file.take_error();
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec))
        return fail(kOutsideFolder);
    return file->string();
}

Result<std::string> read_in(const fs::path& folder, const std::string& path) {
    auto file = resolve_inside(folder, path);
    if (!file)
        return file.take_error();
    // The path was resolved just now; a link put in its place since then is not followed.
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return os_error(errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            return os_error(code);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void remove_in(const fs::path& folder, const std::string& path) {
    auto file = resolve_inside(folder, path);
    if (!file)
        return;
    // unlink, not remove: a folder that resolves inside is left alone.
    (void)::unlink(file->c_str());
}

} // namespace wisp::proof_files
