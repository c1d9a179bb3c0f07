/*
 * Tells whether a window manager's configuration file binds a key. holder() picks the file by the
 * window manager's name and hands its whole text to openbox_binds() or xfwm4_binds(). Both pull
 * the key combinations out with a plain text search instead of an XML parser, turn the modifiers
 * into bits, and compare these and the lower-case key name with the wanted key. A file that cannot
 * be read gives empty text and so counts as binding nothing.
 */
#include "platform/wm_keybindings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace wisp::platform::wm_keybindings {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The X keysym name of our key, folded to lower case ("Space" gives "space").
std::string keysym_name(const HotKey& key) {
    // The names on the right must be lower case, since the callers compare them with text that
    // went through lower().
    static const std::pair<const char*, const char*> renamed[] = {
        {"Enter", "return"},     {"Backspace", "backspace"},     {"PageUp", "prior"},
        {"PageDown", "next"},    {"BracketLeft", "bracketleft"}, {"BracketRight", "bracketright"},
        {"Quote", "apostrophe"}, {"Backquote", "grave"},
    };
    for (const auto& [ours, x] : renamed)
        if (key.key == ours)
            return x;
    return lower(key.key);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every value of the attribute `name="..."` of the elements whose text starts with `element`.
std::vector<std::string> attributes(std::string_view xml, std::string_view element, std::string_view name) {
    std::vector<std::string> out;
    const std::string needle = std::string(name) + "=\"";
    for (std::size_t at = xml.find(element); at != std::string_view::npos; at = xml.find(element, at + 1)) {
        const std::size_t end = xml.find('>', at);
        const std::size_t attr = xml.find(needle, at);
        // An attribute found beyond the tag's closing bracket belongs to a later element, so this
        // one has none.
        if (attr == std::string_view::npos || attr > end)
            continue;
        const std::size_t begin = attr + needle.size();
        const std::size_t close = xml.find('"', begin);
        if (close != std::string_view::npos)
            out.emplace_back(xml.substr(begin, close - begin));
    }
    return out;
}

} // namespace

bool openbox_binds(std::string_view rc_xml, const HotKey& key) {
    const std::string wanted = keysym_name(key);
    for (const std::string& combo : attributes(rc_xml, "<keybind", "key")) {
        unsigned mods = 0;
        std::string rest = combo;
        bool known = true;
        // Each pass takes one letter and its dash: "C-A-t" gives kControl, then kAlt, and leaves
        // "t". The size test keeps a key that is itself a dash, so "C--" ends as "-".
        for (std::size_t dash; rest.size() > 2 && (dash = rest.find('-')) == 1;) {
            switch (rest[0]) {
            case 'A':
                mods |= kAlt;
                break;
            case 'C':
                mods |= kControl;
                break;
            case 'S':
                mods |= kShift;
                break;
            case 'W':
                mods |= kSuper;
                break;
            default:
                // Rules the combination out even though parsing goes on; otherwise "H-A-space"
                // would pass for Alt+Space.
                known = false;
            }
            rest.erase(0, 2);
        }
        if (known && mods == key.modifiers && lower(rest) == wanted)
            return true;
    }
    return false;
}

bool xfwm4_binds(std::string_view channel_xml, const HotKey& key) {
    const std::string wanted = keysym_name(key);
    for (std::string combo : attributes(channel_xml, "<property", "name")) {
        unsigned mods = 0;
        bool known = true;
        // The text is raw XML, so each bracket is still a four-character entity. In
        // "&lt;Alt&gt;space" close is 7, the three characters from 4 are "Alt", and erasing 11
        // leaves "space".
        for (std::size_t open; (open = combo.find("&lt;")) == 0;) {
            const std::size_t close = combo.find("&gt;");
            if (close == std::string::npos)
                break;
            const std::string mod = lower(combo.substr(4, close - 4));
            if (mod == "alt")
                mods |= kAlt;
            else if (mod == "control" || mod == "primary")
                mods |= kControl;
            else if (mod == "shift")
                mods |= kShift;
            else if (mod == "super")
                mods |= kSuper;
            else
                known = false;
            combo.erase(0, close + 4);
        }
        // The search sees the name of every property, not just of shortcuts. Asking for a modifier
        // keeps a plain name from passing as a bare key, so a key without modifiers is never
        // reported here.
        if (known && mods != 0 && mods == key.modifiers && lower(combo) == wanted)
            return true;
    }
    return false;
}

std::optional<std::string> holder(std::string_view wm_name, const std::string& openbox_config,
                                  const HotKey& key) {
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // An empty XDG_CONFIG_HOME counts as unset and gives way to .config in the home directory.
    const std::string user_config =
        config_home && *config_home ? config_home : (home ? std::string(home) + "/.config" : std::string());
    if (wm_name == "Openbox") {
        std::string text = openbox_config.empty() ? std::string() : read_file(openbox_config);
        // The default places are tried only when openbox named no file; a named one that cannot be
        // read means no holder.
        if (openbox_config.empty()) {
            text = read_file(user_config + "/openbox/rc.xml");
            if (text.empty())
                text = read_file("/etc/xdg/openbox/rc.xml");
        }
        if (openbox_binds(text, key))
            return "the window manager (Openbox)";
    } else if (wm_name == "Xfwm4") {
        const std::string channel = "/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml";
        std::string text = read_file(user_config + channel);
        // The system-wide file stands in only when the user's is missing or empty; the two are not
        // merged.
        if (text.empty())
            text = read_file("/etc/xdg" + channel);
        if (xfwm4_binds(text, key))
            return "the window manager (Xfwm4)";
    }
    return std::nullopt;
}

} // namespace wisp::platform::wm_keybindings
