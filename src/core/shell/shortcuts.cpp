/*
 * Turns accelerator text into hot keys and shortcut state into JSON. parse() handles one
 * accelerator, and validate() runs it on both and compares the results. The load() overloads chain
 * from an open database to a reader function, where the stored pair is checked, and load_saved()
 * opens the database for them. A stored pair that cannot be used ends in the defaults, not in an
 * error.
 */
#include "shell/shortcuts.h"

#include "common/accelerator_tokens.h"

#include "store/queue.h"
#include "store/settings.h"

#include <utility>
#include <vector>

namespace wisp::shortcuts {
namespace {

using accelerator::split_plus;
using accelerator::trim;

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
    // An answer that bound neither label still writes an empty object, which differs from no
    // answer yet. Labels other than these two are dropped.
    if (status.granted) {
        Json granted = Json::object();
        for (const char* label : {"quick", "main"})
            if (auto found = status.granted->find(label); found != status.granted->end())
                granted[label] = found->second;
        out["granted"] = std::move(granted);
    }
    if (!status.whole_desktop)
        out["wholeDesktop"] = false;
    return out;
}

std::optional<std::string> key_name(std::string_view token) {
    return accelerator::key_name(token);
}

std::optional<unsigned> modifier(std::string_view token) {
    const auto alias = accelerator::modifier_alias(token);
    if (!alias)
        return std::nullopt;
    switch (*alias) {
    case accelerator::Modifier::CommandOrControl:
        return kCommandOrControl;
    case accelerator::Modifier::Super:
        return platform::kSuper;
    case accelerator::Modifier::Control:
        return platform::kControl;
    case accelerator::Modifier::Alt:
        return platform::kAlt;
    case accelerator::Modifier::Shift:
        return platform::kShift;
    }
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
    // A lone token is looked up only as a key, never as a modifier. Even a valid one such as "F5"
    // is refused further down, with the message that asks for a modifier.
    if (tokens.size() == 1) {
        auto key = key_name(tokens.front());
        if (!key)
            return refuse();
        hot.key = std::move(*key);
        have_key = true;
    } else {
        for (std::string_view raw : tokens) {
            const std::string_view token = trim(raw);
            // The key must come last: in "Alt+A+B" the B arrives with have_key already set.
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
    // Shift alone does not count: "Shift+A" leaves none of these three bits set.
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
    // Compares parsed keys, not text, so "CommandOrControl+Shift+L" and "Ctrl+Shift+L" clash
    // outside macOS.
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
    // The pair stands or falls together: a saved quick key equal to the default main key, with no
    // main key saved, brings back both defaults.
    if (!validate(saved))
        return Bindings{};
    return saved;
}

Bindings load(db::Connection& db) {
    return load([&db](const std::string& key) -> std::optional<std::string> {
        auto value = settings::get(db, key);
        // A failed read counts as a missing setting, so that binding keeps its default.
        if (!value)
            return std::nullopt;
        return *value;
    });
}

Bindings load_saved(const std::filesystem::path& home) {
    auto db = queue::open_in(home);
    if (!db)
        return Bindings{};
    return load(*db);
}

} // namespace wisp::shortcuts
