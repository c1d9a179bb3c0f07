// Proof-file names and paths from anywhere: the safe name and token keep a copy inside the proofs
// folder whatever the header said, and reading and removing never reach a file outside it. The
// folder sits in a sandbox with files, a sibling folder and links around it; after every input the
// sandbox outside the folder is exactly as it was.
#include "store/proof_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;
using namespace wisp;

namespace {

fs::path sandbox;
fs::path folder;
std::map<std::string, std::string> outside_before;

[[noreturn]] void broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file and link of the sandbox outside the proofs folder.
std::map<std::string, std::string> outside() {
    std::map<std::string, std::string> files;
    for (auto it = fs::recursive_directory_iterator(sandbox); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->path() == folder) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink())
            files[it->path().string()] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_regular_file())
            files[it->path().string()] = read(it->path());
    }
    return files;
}

bool lies_under(const fs::path& resolved, const fs::path& dir) {
    auto p = resolved.begin();
    for (auto d = dir.begin(); d != dir.end(); ++d, ++p) {
        if (p == resolved.end() || *p != *d)
            return false;
    }
    return true;
}

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string dir = std::string(base) + "/wisp-fuzz-proofs-XXXXXX";
    if (!::mkdtemp(dir.data()))
        std::abort();
    sandbox = fs::canonical(dir);
    folder = sandbox / "home" / "proofs";
    fs::create_directories(folder);
    fs::create_directories(sandbox / "home" / "proofs-sibling");
    fs::create_directories(sandbox / "outside-dir");
    write(sandbox / "outside.txt", "outside");
    write(sandbox / "home" / "proofs-sibling" / "x.txt", "sibling");
    write(sandbox / "outside-dir" / "u-a.txt", "outside dir");
    fs::create_symlink(sandbox / "outside.txt", folder / "file-link");
    fs::create_symlink(sandbox / "outside-dir", folder / "dir-link");
    fs::create_symlink(sandbox / "outside.txt", folder / "u-a.txt");
    outside_before = outside();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto cut = input.find('\n');
    const std::string first = input.substr(0, cut);
    const std::string second = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    const std::string name = proof_files::safe_name(proof_files::percent_decode(first));
    if (name.empty() || name[0] == '.' ||
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._") !=
            std::string::npos)
        broken("an unsafe name", name);
    const std::string unique = proof_files::safe_unique(second.substr(0, 64));
    if (unique.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") !=
        std::string::npos)
        broken("an unsafe token", unique);

    // Storing: the copy lands in the folder itself, holding exactly the bytes.
    if (auto stored =
            proof_files::store_in(folder, second.substr(0, 64), proof_files::percent_decode(first), input)) {
        if (fs::path(*stored).parent_path() != folder)
            broken("a copy outside the folder", *stored);
        if (read(*stored) != input)
            broken("a copy that does not hold its bytes", *stored);
    }

    // Reading and removing any path, as given and under the folder. Reading is harmless wherever
    // it leads; a removal is only tried where the path cannot lead out of the sandbox, so that a
    // fault here could never delete a file of the machine.
    for (const std::string& path : {second, folder.string() + "/" + second, first}) {
        if (auto bytes = proof_files::read_in(folder, path)) {
            char* resolved = ::realpath(path.c_str(), nullptr);
            const bool inside = resolved && lies_under(resolved, folder);
            std::free(resolved);
            if (!inside)
                broken("a read outside the folder", path);
        }
        char* resolved = ::realpath(path.c_str(), nullptr);
        const bool in_sandbox = !resolved || lies_under(resolved, sandbox);
        std::free(resolved);
        if (in_sandbox)
            proof_files::remove_in(folder, path);
    }
    if (outside() != outside_before)
        broken("something outside the folder changed", input);
    return 0;
}
