#pragma once

#include "common/result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Stored copies of the files attached as proofs, in the folder "proofs" of the home directory.
// Reading and removing never reach outside that folder.
namespace wisp::proof_files {

// home/proofs, created with its parents; a failure to create it is reported.
Result<std::filesystem::path> proofs_dir();
// home/proofs, not created.
std::filesystem::path proofs_dir_path();

// A file name safe to store: every character other than an ASCII letter, digit, "-" or "." becomes
// "_", leading dots go, and nothing left gives "file". `name` is read as UTF-8 (invalid bytes count
// as one character each sequence).
std::string safe_name(std::string_view name);
// The caller's unique token made safe for a file name: anything but ASCII letters, digits, "-"
// and "_" becomes "_" (a UUID is unchanged), so the copy always lands in the folder itself.
std::string safe_unique(std::string_view token);
// "%XY" with two hex digits becomes that byte; everything else stays as it is.
std::string percent_decode(std::string_view value);

// The longest file name the file systems of Linux take, and the longest extension kept when a
// name is shortened to fit.
inline constexpr std::size_t kMaxStoredName = 255;
inline constexpr std::size_t kMaxExtension = 16;
// The stored copy's file name: safe_unique(unique) + "-" + safe_name(name), shortened at the end
// of the name to kMaxStoredName bytes, its extension kept.
std::string stored_name(std::string_view unique, std::string_view name);

// The next piece of a body; an empty piece ends it. A piece stays valid until the next call.
using Source = std::function<Result<std::string_view>()>;

// Writes what `source` gives to folder/stored_name, replacing a file of that name, and answers its
// path; on a failure nothing is left behind.
Result<std::string> store_from(const std::filesystem::path& folder, std::string_view unique,
                               std::string_view name, const Source& source);
// store_from with the bytes in memory.
Result<std::string> store_in(const std::filesystem::path& folder, std::string_view unique,
                             std::string_view name, std::string_view bytes);
// The bytes of a file that lies inside the folder once symbolic links and ".." are resolved.
Result<std::string> read_in(const std::filesystem::path& folder, const std::string& path);
// The resolved path of a regular file that lies inside the folder, for opening it.
Result<std::string> locate_in(const std::filesystem::path& folder, const std::string& path);
// Deletes a file that lies inside the folder; anything else, and any failure, is ignored.
void remove_in(const std::filesystem::path& folder, const std::string& path);

inline constexpr const char* kExpectedBytes = "Expected the file bytes.";
inline constexpr const char* kOutsideFolder = "That file is outside the Wisp proofs folder.";

} // namespace wisp::proof_files
