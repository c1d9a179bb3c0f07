#pragma once

// The tokens of an accelerator text ("CommandOrControl+Shift+L"), shared by the core, which
// registers shortcuts, and the UI layer, which shows and checks them.

#include "common/ascii.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wisp::accelerator {

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && ascii::is_space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && ascii::is_space(s.back()))
        s.remove_suffix(1);
    return s;
}

// ASCII only, whatever the locale: the tokens are the same words in every language.
inline std::string upper(std::string_view s) {
    return ascii::upper(s);
}

// Every part between the "+" signs, untrimmed; "A" gives one part, "Ctrl+" two.
inline std::vector<std::string_view> split_plus(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find('+');
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// The modifiers as the alias table names them; CommandOrControl stays itself here because what it
// means depends on the system.
enum class Modifier { CommandOrControl, Super, Control, Alt, Shift };

inline std::optional<Modifier> modifier_alias(std::string_view token) {
    const std::string t = upper(trim(token));
    if (t == "COMMANDORCONTROL" || t == "COMMANDORCTRL" || t == "CMDORCTRL" || t == "CMDORCONTROL")
        return Modifier::CommandOrControl;
    if (t == "COMMAND" || t == "CMD" || t == "SUPER")
        return Modifier::Super;
    if (t == "CONTROL" || t == "CTRL")
        return Modifier::Control;
    if (t == "ALT" || t == "OPTION")
        return Modifier::Alt;
    if (t == "SHIFT")
        return Modifier::Shift;
    return std::nullopt;
}

// The canonical name of the key a token names ("keya" -> "A", "ArrowUp" -> "Up", "f5" -> "F5"),
// or nothing when it names no key.
inline std::optional<std::string> key_name(std::string_view token) {
    const auto is_letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::string t = upper(trim(token));
    if (t.size() == 1 && (is_letter(t[0]) || is_digit(t[0])))
        return t;
    if (t.size() == 4 && t.starts_with("KEY") && is_letter(t[3]))
        return t.substr(3);
    if (t.size() == 6 && t.starts_with("DIGIT") && is_digit(t[5]))
        return t.substr(5);
    if (t.size() >= 2 && t.size() <= 3 && t[0] == 'F' && t[1] >= '1' && t[1] <= '9') {
        int n = t[1] - '0';
        if (t.size() == 3) {
            if (!is_digit(t[2]))
                return std::nullopt;
            n = n * 10 + (t[2] - '0');
        }
        if (n <= 24)
            return t;
        return std::nullopt;
    }
    static constexpr std::array<std::pair<const char*, const char*>, 4> arrows = {
        {{"ARROWUP", "Up"}, {"ARROWDOWN", "Down"}, {"ARROWLEFT", "Left"}, {"ARROWRIGHT", "Right"}}};
    for (const auto& [alias, name] : arrows)
        if (t == alias)
            return std::string(name);
    static constexpr std::array<const char*, 24> named = {
        "Space",        "Enter",     "Tab",       "Backspace", "Delete", "Home",   "End",   "PageUp",
        "PageDown",     "Up",        "Down",      "Left",      "Right",  "Minus",  "Equal", "BracketLeft",
        "BracketRight", "Backslash", "Semicolon", "Quote",     "Comma",  "Period", "Slash", "Backquote",
    };
    for (const char* name : named)
        if (t == upper(name))
            return std::string(name);
    return std::nullopt;
}

} // namespace wisp::accelerator
