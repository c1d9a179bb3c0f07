#include "shell/shortcuts.h"

#include "store/queue.h"
#include "store/settings.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace wisp::shortcuts {
namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string_view> split_plus(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find('+');
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

bool is_letter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::array<const char*, 24> kNamedKeys = {
    "Space",        "Enter",     "Tab",       "Backspace", "Delete", "Home",   "End",   "PageUp",
    "PageDown",     "Up",        "Down",      "Left",      "Right",  "Minus",  "Equal", "BracketLeft",
    "BracketRight", "Backslash", "Semicolon", "Quote",     "Comma",  "Period", "Slash", "Backquote",
};

constexpr unsigned kCommandOrControl =
#if defined(__APPLE__)
    platform::kSuper;
#else
    platform::kControl;
#endif

} // namespace

Json to_json(const Status& status) {
    Json out = Json::object();
    out["quick"] = status.quick;
    out["main"] = status.main;
    out["error"] = status.error ? Json(*status.error) : Json(nullptr);
    if (status.granted) {
        Json granted = Json::object();
        for (const char* label : {"quick", "main"})
            if (auto found = status.granted->find(label); found != status.granted->end())
                granted[label] = found->second;
        out["granted"] = std::move(granted);
    }
    return out;
}

std::optional<std::string> key_name(std::string_view token) {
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
    static const std::array<std::pair<const char*, const char*>, 4> arrows = {
        {{"ARROWUP", "Up"}, {"ARROWDOWN", "Down"}, {"ARROWLEFT", "Left"}, {"ARROWRIGHT", "Right"}}};
    for (const auto& [alias, name] : arrows)
        if (t == alias)
            return std::string(name);
    for (const char* name : kNamedKeys)
        if (t == upper(name))
            return std::string(name);
    return std::nullopt;
}

std::optional<unsigned> modifier(std::string_view token) {
    const std::string t = upper(trim(token));
    if (t == "COMMANDORCONTROL" || t == "COMMANDORCTRL" || t == "CMDORCTRL" || t == "CMDORCONTROL")
        return kCommandOrControl;
    if (t == "COMMAND" || t == "CMD" || t == "SUPER")
        return platform::kSuper;
    if (t == "CONTROL" || t == "CTRL")
        return platform::kControl;
    if (t == "ALT" || t == "OPTION")
        return platform::kAlt;
    if (t == "SHIFT")
        return platform::kShift;
    return std::nullopt;
}

Result<HotKey> parse(std::string_view accelerator, std::string_view name) {
    const auto refuse = [&] {
        return fail(std::string(name) + ": \"" + std::string(accelerator) +
                    "\" is not a shortcut Wisp can use.");
    };
    const auto tokens = split_plus(accelerator);
    HotKey hot;
    bool have_key = false;
    if (tokens.size() == 1) {
        auto key = key_name(tokens.front());
        if (!key)
            return refuse();
        hot.key = std::move(*key);
        have_key = true;
    } else {
        for (std::string_view raw : tokens) {
            const std::string_view token = trim(raw);
            if (token.empty() || have_key)
                return refuse();
            if (auto bit = modifier(token)) {
                hot.modifiers |= *bit;
                continue;
            }
            auto key = key_name(token);
            if (!key)
                return refuse();
            hot.key = std::move(*key);
            have_key = true;
        }
    }
    if (!have_key)
        return refuse();
    if ((hot.modifiers & (platform::kAlt | platform::kControl | platform::kSuper)) == 0)
        return fail(std::string(name) + ": add Cmd, Ctrl, Option or Alt to the shortcut.");
    return hot;
}

Result<HotKeys> validate(const Bindings& bindings) {
    auto quick = parse(bindings.quick, kQuickName);
    if (!quick)
        return quick.take_error();
    auto main = parse(bindings.main, kMainName);
    if (!main)
        return main.take_error();
    if (*quick == *main)
        return fail("Quick stage and Open Wisp need different shortcuts.");
    return HotKeys{std::move(*quick), std::move(*main)};
}

Bindings load(const SettingReader& read) {
    Bindings saved;
    if (auto quick = read(kQuickSetting))
        saved.quick = std::move(*quick);
    if (auto main = read(kMainSetting))
        saved.main = std::move(*main);
    if (!validate(saved))
        return Bindings{};
    return saved;
}

Bindings load(db::Connection& db) {
    return load([&db](const std::string& key) -> std::optional<std::string> {
        auto value = settings::get(db, key);
        if (!value)
            return std::nullopt;
        return *value;
    });
}

Bindings load_saved() {
    auto db = queue::open();
    if (!db)
        return Bindings{};
    return load(*db);
}

} // namespace wisp::shortcuts
