/*
 * Reads and writes the login entry as a file. enabled searches the entry's text for the two keys
 * that switch it off; set_enabled removes the file, or works out the command with exec_value, puts
 * it into the template with entry_text and swaps the result in by rename. The setting lives in
 * that file alone, and each call works out its path from the environment again. File errors come
 * back as text naming the path.
 */
#include "platform/autostart.h"

#include "platform/autostart_template.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace wisp::autostart {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEntryName = "io.wispapp.Wisp.desktop";

std::string fs_message(const fs::path& path, const std::error_code& ec) {
    return path.string() + ": " + ec.message();
}

fs::path home() {
    if (const char* h = std::getenv("HOME"); h && *h)
        return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return fs::current_path();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return goes too, so lines ending in CR LF compare equal to the bare keys and
    // values.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Characters that may stand in Exec unquoted. Others, a space or a byte of a non-ASCII letter
// among them, lead exec_value to quote the whole path.
bool plain_path_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '.' || c == '_' || c == '-' || c == '+';
}

bool is_executable_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

} // namespace

fs::path entry_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base =
        config && *config && fs::path(config).is_absolute() ? fs::path(config) : home() / ".config";
    return base / "autostart" / kEntryName;
}

std::string entry_text(std::string_view template_text, std::string_view exec) {
    std::string out;
    std::istringstream in{std::string(template_text)};
    std::string line;
    while (std::getline(in, line)) {
        // Each line starting with Exec= is replaced, whatever its group. The last line gains a
        // newline if the template lacks one.
        if (line.starts_with("Exec="))
            line = "Exec=" + std::string(exec);
        out += line + '\n';
    }
    return out;
}

bool entry_enables(std::string_view text) {
    bool in_entry = false;
    std::size_t pos = 0;
    // The <= with end clamped to the size lets a last line without a newline be read; pos then
    // becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.starts_with('[')) {
            in_entry = line == "[Desktop Entry]";
            continue;
        }
        if (!in_entry)
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return true;
}

Result<std::string> exec_value(const fs::path& self, std::string_view path_env) {
    const fs::path beside = self.parent_path() / "wisp";
    if (!is_executable_file(beside))
        return std::string("wisp");
    std::size_t pos = 0;
    while (pos <= path_env.size()) {
        const std::size_t end = std::min(path_env.find(':', pos), path_env.size());
        const std::string_view dir = path_env.substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty())
            continue;
        const fs::path found = fs::path(dir) / "wisp";
        // Only the first executable wisp on PATH matters, as that is the one a bare name would
        // start. equivalent compares the files themselves, so a link on PATH to our binary counts
        // as ours.
        if (is_executable_file(found)) {
            std::error_code ec;
            if (fs::equivalent(found, beside, ec))
                return std::string("wisp");
            break; // another wisp comes first on PATH: name ours by its full path
        }
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(beside, ec);
    if (ec)
        absolute = beside;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    const std::string full = (ec ? absolute : canonical).string();
    bool plain = true;
    for (char c : full) {
        // A line break would end the Exec value early and leave the rest as a separate line of the
        // entry.
        if (c == '\n' || c == '\r')
            return fail("The path of the app cannot be written into an autostart entry: " + full);
        plain = plain && plain_path_char(c);
    }
    if (plain)
        return full;
    // Quoted: ", `, $ and \ escaped with a backslash; then the value's own escaping doubles each
    // backslash, and % is doubled for the field codes.
    std::string quoted = "\"";
    // For example, /opt/My Apps/50%/wisp comes out as "/opt/My Apps/50%%/wisp", quotes included.
    for (char c : full) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += "\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

Result<bool> enabled() {
    const fs::path path = entry_path();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        // A missing file sets no error here; ec is set when the path could not be examined.
        if (ec)
            return fail(fs_message(path, ec));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(fs_message(path, std::error_code(errno, std::generic_category())));
    std::ostringstream text;
    text << in.rdbuf();
    return entry_enables(text.str());
}

Status set_enabled(bool on) {
    const fs::path path = entry_path();
    std::error_code ec;
    if (!on) {
        // Removing a missing file is no error, so switching off twice succeeds.
        fs::remove(path, ec);
        if (ec)
            return fail(fs_message(path, ec));
        return {};
    }
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return fail(fs_message(path.parent_path(), ec));

    std::error_code self_ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", self_ec);
    const char* path_env = std::getenv("PATH");
    auto exec = exec_value(self_ec ? fs::path() : self, path_env ? path_env : "");
    if (!exec)
        return exec.take_error();
    const std::string text = entry_text(kTemplate, *exec);

    // Placed beside the target, so the rename stays within one directory and replaces the entry in
    // one step.
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail(fs_message(partial, std::error_code(errno, std::generic_category())));
        out << text;
        // Flushed here so that a full disk shows up before the rename replaces a good entry.
        out.flush();
        if (!out) {
            // Taken before remove, which may change errno; EIO is used when errno is zero, since
            // code 0 reads as success.
            const std::error_code write_error(errno ? errno : EIO, std::generic_category());
            fs::remove(partial, ec);
            return fail(fs_message(partial, write_error));
        }
    }
    fs::rename(partial, path, ec);
    if (ec) {
        // Built first, because the remove below overwrites ec.
        const std::string message = fs_message(path, ec);
        fs::remove(partial, ec);
        return fail(message);
    }
    return {};
}

} // namespace wisp::autostart
