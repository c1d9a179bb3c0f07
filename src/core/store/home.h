#pragma once

#include <filesystem>

namespace wisp {

// The per-user home directory: $WISP_HOME_DIR when it is set to valid UTF-8 (used unchanged, even
// when empty or relative), else ".wisp" in the user's home folder (or in the working directory
// when that folder is unknown); a value that is not UTF-8 is said on standard error, once. Created with its
// parents on every call; a failure to create it is left for the database open or file operation that follows
// to report.
std::filesystem::path wisp_home_dir();

} // namespace wisp
