#pragma once

#include "common/json.h"
#include "common/result.h"
#include "platform/hotkeys.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace wisp::db {
class Connection;
}

namespace wisp::shortcuts {

inline constexpr const char* kDefaultQuick = "Alt+Space";
inline constexpr const char* kDefaultMain = "CommandOrControl+Shift+L";
// Where the desktop or its window manager owns the default quick key (Alt+Space opens KRunner on
// Plasma and the window menu elsewhere), the first of these it leaves free is taken instead.
inline constexpr std::array<const char*, 3> kQuickDefaults = {kDefaultQuick, "Ctrl+Alt+Space",
                                                              "Ctrl+Shift+Space"};
// The bindings' names in messages.
inline constexpr const char* kQuickName = "Quick stage";
inline constexpr const char* kMainName = "Open Wisp";
// Settings keys the pair is stored under.
inline constexpr const char* kQuickSetting = "shortcut.quick";
inline constexpr const char* kMainSetting = "shortcut.main";

using HotKey = platform::HotKey;

// The pair of accelerators, as the user typed them.
struct Bindings {
    std::string quick = kDefaultQuick;
    std::string main = kDefaultMain;

    bool operator==(const Bindings&) const = default;
};

// The triggers a desktop bound, by label ("quick", "main"), as the desktop describes them.
using Granted = std::map<std::string, std::string>;

// What the shortcut commands report.
struct Status {
    std::string quick;
    std::string main;
    std::optional<std::string> error;
    // Only where the desktop decides on the shortcuts itself (the portal), once it has answered.
    std::optional<Granted> granted = std::nullopt;
    // False where the keys reach only some applications (key grabs under XWayland) or none (no
    // way to take keys, or a desktop that refused the session).
    bool whole_desktop = true;

    bool operator==(const Status&) const = default;
};

// {"quick": ..., "main": ..., "error": ... or null}, keys in that order, then "granted":
// {"quick": ..., "main": ...} with the bound ones when the desktop has answered, and
// "wholeDesktop": false where the keys cannot reach every application.
Json to_json(const Status& status);

struct HotKeys {
    HotKey quick;
    HotKey main;
};

// The canonical name of the key a token names ("keya" -> "A", "ArrowUp" -> "Up", "f5" -> "F5"),
// or nothing when it names no key.
std::optional<std::string> key_name(std::string_view token);
// The modifier bit a token names (CommandOrControl resolves to Super on macOS, Control elsewhere),
// or nothing when it is not a modifier alias.
std::optional<unsigned> modifier(std::string_view token);

// The hot key an accelerator names, or the message that refuses it, naming the binding as `name`.
Result<HotKey> parse(std::string_view accelerator, std::string_view name);
// Both hot keys, or the first message.
Result<HotKeys> validate(const Bindings& bindings);

// Reads one setting: its value, or nothing when it is missing or cannot be read.
using SettingReader = std::function<std::optional<std::string>(const std::string& key)>;
// The saved pair, or both defaults when a saved pair does not pass validate().
Bindings load(const SettingReader& read);
// The same from the settings table of an open database.
Bindings load(db::Connection& db);
// Opens the database in the home directory `home`, loads the saved pair and closes the database
// again; both defaults when the database cannot be opened. Reads no environment variable, so that
// it can run beside the start, which changes the environment.
Bindings load_saved(const std::filesystem::path& home);

} // namespace wisp::shortcuts
